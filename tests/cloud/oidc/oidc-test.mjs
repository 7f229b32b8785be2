// The cloud's development identity provider as a certified OpenID Connect
// relying party sees it: `openid-client` discovers it, runs the code flow
// with PKCE (the sign-in page's choice made as a browser would), checks the
// id token and reads the user info, and every complaint it has fails the
// test. Refusals must come in OAuth's shapes too (error codes, the bearer
// challenge, errors sent back to the redirect).
//
//   TS_BINARY_DIR=build node tests/cloud/oidc/oidc-test.mjs
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import * as client from "openid-client";
import { check, finish, serveCloud } from "../../support/cloud-script.js";

const PROVIDER = "facebook.com";
const REDIRECT = "http://127.0.0.1:9/callback";

// Starts `twinsight-cloud serve` with the development provider on and resolves with it and its port.
function serve(program, dir) {
  const settings = path.join(dir, "settings.json");
  fs.writeFileSync(
    settings,
    JSON.stringify({
      cloud: {
        devIdentityProvider: true,
        identities: [
          { provider: PROVIDER, token: "t", subject: "fb-ann", name: "Ann", email: "ann@example.com" },
        ],
      },
    })
  );
  return serveCloud(program, path.join(dir, "store"), ["--settings", settings]);
}

// The redirect the provider answers `url` with (its Location), after the
// sign-in page's first identity is chosen as a person would.
async function signInAt(url) {
  const page = await fetch(url, { redirect: "manual" });
  const html = await page.text();
  const link = html.match(/id="identity-0" href="([^"]+)"/);
  if (!link) throw new Error("no identity on the sign-in page: " + html.slice(0, 300));
  const choose = new URL(link[1].replace(/&amp;/g, "&"), url);
  const answer = await fetch(choose, { redirect: "manual" });
  return answer.headers.get("location");
}

async function main() {
  const bin = process.env.TS_BINARY_DIR;
  if (!bin) throw new Error("set TS_BINARY_DIR to the build folder");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ts-oidc-"));
  const { child, port } = await serve(path.join(bin, "twinsight-cloud"), dir);
  try {
    const issuer = new URL(`http://127.0.0.1:${port}/oidc/${PROVIDER}`);
    // Plain http is the loopback development provider's; everything else is as strict as ever.
    const config = await client.discovery(issuer, "twinsight-desktop", undefined, client.None(), {
      execute: [client.allowInsecureRequests],
    });
    const metadata = config.serverMetadata();
    check(metadata.issuer === issuer.href, "discovery names its issuer");
    check(
      Array.isArray(metadata.token_endpoint_auth_methods_supported) &&
        metadata.token_endpoint_auth_methods_supported.includes("none"),
      "discovery lists token_endpoint_auth_methods_supported with none"
    );
    check(
      Array.isArray(metadata.scopes_supported) && metadata.scopes_supported.includes("openid"),
      "discovery lists scopes_supported with openid"
    );

    // The code flow with PKCE.
    const verifier = client.randomPKCECodeVerifier();
    const state = client.randomState();
    const nonce = client.randomNonce();
    const authorize = client.buildAuthorizationUrl(config, {
      redirect_uri: REDIRECT,
      scope: "openid email profile",
      code_challenge: await client.calculatePKCECodeChallenge(verifier),
      code_challenge_method: "S256",
      state,
      nonce,
    });
    const callback = await signInAt(authorize);
    check(callback && callback.startsWith(REDIRECT + "?code="), "the provider redirects with a code");
    const tokens = await client.authorizationCodeGrant(config, new URL(callback), {
      pkceCodeVerifier: verifier,
      expectedState: state,
      expectedNonce: nonce,
      idTokenExpected: true,
    });
    const claims = tokens.claims();
    check(claims && claims.sub === "fb-ann", "the id token is accepted and names the identity");
    const info = await client.fetchUserInfo(config, tokens.access_token, claims.sub);
    check(info.sub === "fb-ann" && info.email === "ann@example.com", "user info has sub and email");

    // The user info by POST as well (the token in the header).
    const posted = await fetch(metadata.userinfo_endpoint, {
      method: "POST",
      headers: { authorization: "Bearer " + tokens.access_token },
    });
    check(posted.status === 200 && (await posted.json()).sub === "fb-ann", "user info by POST");

    // A token it does not know: 401 with the bearer challenge, as a client reads it.
    let challenge = null;
    try {
      await client.fetchUserInfo(config, "not-a-token", "fb-ann");
    } catch (e) {
      challenge = e;
    }
    check(
      challenge instanceof client.WWWAuthenticateChallengeError &&
        challenge.cause[0].scheme === "bearer" &&
        challenge.cause[0].parameters.error === "invalid_token",
      "an unknown access token is a Bearer invalid_token challenge"
    );

    // A code with the wrong verifier: error is the code, the description apart.
    const second = client.randomState();
    const callback2 = await signInAt(
      client.buildAuthorizationUrl(config, {
        redirect_uri: REDIRECT,
        scope: "openid",
        code_challenge: await client.calculatePKCECodeChallenge(client.randomPKCECodeVerifier()),
        code_challenge_method: "S256",
        state: second,
        nonce: client.randomNonce(),
      })
    );
    let refused = null;
    try {
      await client.authorizationCodeGrant(config, new URL(callback2), {
        pkceCodeVerifier: client.randomPKCECodeVerifier(),
        expectedState: second,
      });
    } catch (e) {
      refused = e;
    }
    check(
      refused instanceof client.ResponseBodyError &&
        refused.error === "invalid_grant" &&
        typeof refused.error_description === "string" &&
        refused.error_description.length > 0,
      "a wrong verifier is invalid_grant with its description apart"
    );

    // A bad request after a good redirect goes back to the redirect as an error.
    const bad = new URL(authorize);
    bad.searchParams.set("response_type", "token");
    const back = await fetch(bad, { redirect: "manual" });
    const location = back.headers.get("location") || "";
    let backError = null;
    try {
      await client.authorizationCodeGrant(config, new URL(location), {
        pkceCodeVerifier: verifier,
        expectedState: state,
      });
    } catch (e) {
      backError = e;
    }
    check(
      back.status === 302 &&
        location.startsWith(REDIRECT + "?") &&
        backError instanceof client.AuthorizationResponseError &&
        backError.error === "unsupported_response_type",
      "an authorize-step error goes back to the redirect with error="
    );
  } catch (e) {
    check(false, "openid-client complained: " + (e && e.stack ? e.stack : e));
  } finally {
    child.kill("SIGKILL");
    fs.rmSync(dir, { recursive: true, force: true });
  }
  finish();
}

main();
