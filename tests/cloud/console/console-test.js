// The operator console in a real browser: Debian's chromium, driven through
// puppeteer-core, against a twinsight-cloud started here on a seeded temp
// store. The page refuses a wrong token and shows nothing, signs in with a
// fresh operator token, shows a seeded value, edits a config value, and the
// change reaches a value listener of the database.
//
//   TS_BINARY_DIR=build node tests/cloud/console/console-test.js
// TS_CONSOLE_SCREENSHOT=FILE also saves a picture of the signed-in console.
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { check, finish, serveCloud } = require("../../support/cloud-script.js");

const WAIT_MS = 30000;

function request(port, method, urlPath, { body, headers } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request(
      { host: "127.0.0.1", port, method, path: urlPath, headers: headers || {} },
      (res) => {
        let text = "";
        res.on("data", (chunk) => (text += chunk));
        res.on("end", () => resolve({ status: res.statusCode, text }));
      }
    );
    req.on("error", reject);
    if (body) req.write(body);
    req.end();
  });
}

async function main() {
  const program = path.join(process.env.TS_BINARY_DIR || "build", "twinsight-cloud");
  const chromium = process.env.TS_CHROMIUM || "/usr/bin/chromium";
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "ts-console-"));
  const store = path.join(tmp, "store");
  fs.mkdirSync(path.join(tmp, "content", "db"), { recursive: true });
  fs.writeFileSync(
    path.join(tmp, "content", "db", "config.json"),
    JSON.stringify({ config: { version: { android: "1.2.0" }, motd: "hello" } })
  );
  execFileSync(program, ["seed", "--from", path.join(tmp, "content"), "--store", store]);
  const token = execFileSync(program, ["operator-token", "--store", store]).toString().trim();
  check(token.length >= 32, "operator-token prints a token");
  const { child, port } = await serveCloud(program, store);
  let browser;
  try {
    // Without a token or with a wrong one the calls answer 401 and show nothing.
    for (const auth of [undefined, "Bearer wrong-token"]) {
      const r = await request(port, "GET", "/console/api/tree?db=config&path=config/version", {
        headers: auth ? { Authorization: auth } : {},
      });
      check(r.status === 401 && !r.text.includes("1.2.0"), "401 and nothing shown for " + (auth || "no token"));
    }

    // A player's listener on the value the console will change.
    const signUp = await request(port, "POST", "/auth/signUp", {
      body: JSON.stringify({ email: "listener@example.com", password: "123456" }),
      headers: { "Content-Type": "application/json" },
    });
    const idToken = JSON.parse(signUp.text).idToken;
    let events = "";
    const listener = http.get({
      host: "127.0.0.1",
      port,
      path: "/db/config/config/version/android.json",
      headers: { Accept: "text/event-stream", Authorization: "Bearer " + idToken },
    });
    listener.on("response", (res) => res.on("data", (chunk) => (events += chunk)));

    const args = [
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--user-data-dir=" + fs.mkdtempSync(path.join(tmp, "chromium-")),
      "--window-size=1280,900",
    ];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({
      executablePath: chromium,
      ignoreDefaultArgs: true,
      args,
      defaultViewport: { width: 1280, height: 900 },
    });
    const page = await browser.newPage();
    page.setDefaultTimeout(WAIT_MS);
    await page.goto("http://127.0.0.1:" + port + "/console");

    await page.type("#token", "wrong-token");
    await page.click("#sign-in-form button");
    await page.waitForSelector("#sign-in-error:not([hidden])");
    const refused = await page.$eval("#sign-in-error", (e) => e.textContent);
    const consoleHidden = await page.$eval("#console", (e) => e.hidden);
    check(refused.includes("401") && consoleHidden, "a wrong token is refused in the page");

    await page.$eval("#token", (e) => (e.value = ""));
    await page.type("#token", token);
    await page.click("#sign-in-form button");
    await page.waitForSelector('#children li[data-key="config"]');
    await page.click('#children li[data-key="config"]');
    await page.waitForSelector('#children li[data-key="version"]');
    await page.click('#children li[data-key="version"]');
    await page.waitForSelector('#children li[data-key="android"]');
    const shown = await page.$eval('#children li[data-key="android"] .preview', (e) => e.textContent);
    check(shown === '"1.2.0"', "the seeded value is shown (" + shown + ")");

    await page.click('#children li[data-key="android"]');
    await page.waitForSelector("#editor:not([hidden])");
    await page.$eval("#value", (e) => (e.value = '"1.3.0"'));
    await page.click("#save");
    await page.waitForFunction(() => document.getElementById("save-state").textContent === "saved");
    const deadline = Date.now() + WAIT_MS;
    while (!events.includes('"data":"1.3.0"') && Date.now() < deadline)
      await new Promise((r) => setTimeout(r, 50));
    check(events.includes('"data":"1.3.0"'), "the edit reaches the listener");

    await page.waitForFunction(() => document.getElementById("seeded-text").textContent.startsWith("Seeded from"));
    await page.waitForFunction(() => /^[0-9.]+$/.test(document.getElementById("request-rate").textContent));
    check(true, "the seeded content and the live request rate are shown");
    if (process.env.TS_CONSOLE_SCREENSHOT) {
      await page.click('.crumbs a');
      await page.waitForSelector('#children li[data-key="config"]');
      await page.screenshot({ path: process.env.TS_CONSOLE_SCREENSHOT, fullPage: true });
    }
    listener.destroy();
  } finally {
    if (browser) await browser.close();
    child.kill("SIGKILL");
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

main()
  .catch((e) => check(false, e && e.stack ? e.stack : e))
  .finally(finish);
