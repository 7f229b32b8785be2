// The browser game in a real browser: Debian's chromium, driven through
// puppeteer-core like a phone (844x390, device scale 3, touch), against a
// twinsight-cloud started here on a temp store seeded from the generated
// content, serving the built game (build-web/site) at /play/.
//   - a guest signs in with a tap, reaches the map and plays the tutorial to
//     its win popup, tapping the differences where the level data the game
//     downloaded puts them;
//   - a reload lands on the map without the sign-in screen (the session and
//     the downloads were kept in IndexedDB);
//   - a .wasm that cannot load leaves a plain message, not a blank page;
//   - with IndexedDB refused a guest still plays, and nothing is kept;
//   - with the cloud gone, the page comes from the offline copy and the game
//     shows its own No-connection popup.
//
//   TS_BINARY_DIR=build node tests/web/web-test.js
// (the site is build-web/site, or site/ of $TS_WEB_BUILD_DIR, or $TS_WEB_SITE).
// It runs when TS_WEB_REQUIRED is set, as ./test.sh sets it after building
// the site (a missing site then fails it); otherwise it is skipped (exit 77).
// TS_WEB_SCREENSHOTS=DIR saves pictures of the screens it passes.
"use strict";

const { execFileSync } = require("child_process");
const { check, finish, serveCloud } = require("../support/cloud-script.js");
const fs = require("fs");
const os = require("os");
const path = require("path");

const SKIP = 77;
// The tutorial's explanation popups.
const EXPLANATIONS = ["PopupTutorialFirst", "PopupTutorialBoosters", "PopupTutorialFrozen",
                      "PopupTutorialRadar"];
const WAIT_MS = 60000;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));


// The game's own answers (src/platform/web/BrowserProbe.cpp).
class Game {
  constructor(page, shots) {
    this.page = page;
    this.shots = shots;
  }
  async scene() {
    return this.page.evaluate(() =>
      window.Module && Module.calledRun ? Module.ccall("ts_probe_scene", "string") : "");
  }
  async view(name) {
    return this.page.evaluate(
      (n) => window.Module && Module.calledRun
        ? JSON.parse(Module.ccall("ts_probe_view", "string", ["string"], [n])) : { found: false },
      name);
  }
  // Canvas pixels to the page's CSS pixels, where touches land.
  async scale() {
    return this.page.evaluate(() => Module.canvas.clientWidth / Module.canvas.width);
  }
  async until(what, test, ms = WAIT_MS) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > end) throw new Error("waited " + ms / 1000 + " s for " + what);
      await sleep(100);
    }
  }
  async untilScene(name) {
    return this.until("the " + name + " scene", async () => (await this.scene()) === name);
  }
  async tapPoint(x, y) {
    const k = await this.scale();
    await this.page.touchscreen.tap(x * k, y * k);
  }
  // Waits for the view to take a tap and taps its centre with a finger.
  async tap(name) {
    const v = await this.until(name + " to take a tap", async () => {
      const found = await this.view(name);
      return found.pressable ? found : null;
    });
    await this.tapPoint((v.left + v.right) / 2, (v.top + v.bottom) / 2);
  }
  // Closes the tutorial's explanations, which hold the pictures until read
  // (one may still be coming in: it is waited for while any is on screen).
  async closeExplanations() {
    const open = async () => {
      for (const name of EXPLANATIONS) if ((await this.view(name)).found) return true;
      return false;
    };
    for (let i = 0; i < 10 && (await open()); ++i) {
      if ((await this.view("Close")).pressable) await this.tap("Close");
      await sleep(700);
    }
  }
  async shot(name) {
    if (this.shots) await this.page.screenshot({ path: path.join(this.shots, name + ".png") });
  }
}

function phone(browserContext) {
  return browserContext.newPage().then(async (page) => {
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true,
                             hasTouch: true, isLandscape: true });
    page.setDefaultTimeout(WAIT_MS);
    page.on("pageerror", (e) => console.log("page error: " + e.message));
    return page;
  });
}

// The zones of a level as the game downloaded them, read from its files.
async function zonesOf(page, level) {
  const text = await page.evaluate((l) => {
    const root = "/persist/twinsight/data/levels";
    const find = (dir) => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const full = dir + "/" + name;
        if (!Module.FS.isDir(Module.FS.stat(full).mode)) continue;
        if (name === "round_1") return full;
        const inner = find(full);
        if (inner) return inner;
      }
      return null;
    };
    const round = find(root + "/00000");
    return round ? Module.FS.readFile(round + "/" + l + "/data.json", { encoding: "utf8" }) : null;
  }, level);
  return text ? JSON.parse(text).differences : null;
}

async function playTutorial(game) {
  await game.tap("PlayButton");
  await game.untilScene("Game");
  for (const level of [1, 2]) {
    const zones = await zonesOf(game.page, level);
    check(zones && zones.length > 0, "the level data of tutorial level " + level + " was downloaded");
    if (!zones) return;
    // The level's own picture is on screen (the sides load it from its folder).
    await game.until("the pictures of level " + level, async () => {
      await game.closeExplanations();
      const picture = await game.view("RightSide/Window/Picture");
      return picture.found && (picture.sprite || "").includes("round_1/" + level + "/");
    });
    await sleep(1000);
    if (level === 1) await game.shot("phone-match");
    const onNextScreen = async () => {
      if (level === 2) return (await game.view("PopupWinGame")).found;
      const picture = await game.view("RightSide/Window/Picture");
      return (picture.sprite || "").includes("round_1/2/");
    };
    // A tap that an explanation coming in took is tapped again on the next
    // pass (a found difference tapped again is only a miss).
    for (let pass = 0; pass < 3 && !(await onNextScreen()); ++pass) {
      for (const zone of zones) {
        await game.closeExplanations();
        // The zone's centre: fractions of the picture, y from its bottom.
        const p = await game.view("RightSide/Window/Picture");
        await game.tapPoint(p.left + zone.position.x * (p.right - p.left),
                            p.bottom - zone.position.y * (p.bottom - p.top));
        await sleep(1200);
      }
      await game.until("the next screen", onNextScreen, 5000).catch(() => {});
    }
    check(await onNextScreen(), "the differences of tutorial level " + level + " were found by touch");
  }
  await game.until("the win popup", async () => {
    await game.closeExplanations();
    return (await game.view("PopupWinGame")).found;
  });
  check(true, "the tutorial was played to its win popup by touch");
  await game.shot("phone-win");
}

async function main() {
  const binary = process.env.TS_BINARY_DIR || "build";
  const site = process.env.TS_WEB_SITE ||
               path.join(process.env.TS_WEB_BUILD_DIR || path.join(__dirname, "..", "..", "build-web"),
                         "site");
  // ./test.sh builds the site and asks for this test; a plain ctest run
  // (where the site may be missing or older than the sources) skips it.
  if (!process.env.TS_WEB_REQUIRED) {
    console.log("skipped: set TS_WEB_REQUIRED=1 after scripts/build-web.sh to run it");
    process.exit(SKIP);
  }
  if (!fs.existsSync(path.join(site, "index.html"))) {
    console.log("FAILED: no browser game built in " + site + " (scripts/build-web.sh)");
    process.exit(1);
  }
  const puppeteer = require(path.join(__dirname, "..", "cloud", "console", "node_modules",
                                      "puppeteer-core"));
  const program = path.join(binary, "twinsight-cloud");
  const chromium = process.env.TS_CHROMIUM || "/usr/bin/chromium";
  const shots = process.env.TS_WEB_SCREENSHOTS || "";
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "ts-web-"));
  const store = path.join(tmp, "store");
  execFileSync(program, ["seed", "--from", path.join(binary, "content"), "--store", store]);
  let cloud = await serveCloud(program, store, [], { TWINSIGHT_PLAY_DIR: site });
  const url = "http://127.0.0.1:" + cloud.port + "/play/";
  const args = [
    "--headless",
    "--disable-gpu",
    "--enable-unsafe-swiftshader",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--autoplay-policy=no-user-gesture-required",
    "--user-data-dir=" + fs.mkdtempSync(path.join(tmp, "chromium-")),
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, ignoreDefaultArgs: true, args,
                                           protocolTimeout: 600000 });
  try {
    const page = await phone(browser.defaultBrowserContext());
    const game = new Game(page, shots);
    await page.goto(url);
    await game.untilScene("Preloader");
    await game.shot("phone-sign-in");
    await game.tap("GuestButton");
    await game.untilScene("Main");
    check(true, "a guest signs in with a tap and reaches the map");
    const syncsAtMap = await page.evaluate(() => Module.tsSyncs || 0);
    await sleep(1500);
    await game.shot("phone-map");
    await playTutorial(game);

    // The game's writes during the match were kept by themselves.
    check((await page.evaluate(() => Module.tsSyncs || 0)) > syncsAtMap,
          "the files written while playing were synced to IndexedDB");
    // What was written by now is in IndexedDB before the page goes: a sync
    // asked for after one that ended since this point has finished too
    // (Module.tsSyncs counts those that ended).
    for (let i = 0; i < 2; ++i) {
      const syncs = await page.evaluate(() => {
        Module.tsSync();
        return Module.tsSyncs || 0;
      });
      await game.until("the files to be kept", () =>
        page.evaluate((n) => (Module.tsSyncs || 0) > n, syncs));
    }
    await page.reload();
    let signInShown = false;
    await game.until("the map after the reload", async () => {
      if ((await game.scene()) === "Preloader" && (await game.view("GuestButton")).pressable)
        signInShown = true;
      return (await game.scene()) === "Main";
    });
    check(!signInShown, "a reload lands on the map without the sign-in screen");

    // A game whose code does not load leaves a plain message.
    const broken = await browser.createBrowserContext();
    const brokenPage = await phone(broken);
    await brokenPage.setRequestInterception(true);
    brokenPage.on("request", (r) => (r.url().endsWith(".wasm") ? r.abort() : r.continue()));
    await brokenPage.goto(url);
    const message = await brokenPage.waitForFunction(() => {
      const m = document.getElementById("message");
      return m.classList.contains("failed") && m.textContent;
    });
    check(/could not start/.test(await message.jsonValue()),
          "a .wasm that fails to load shows a plain message");
    await broken.close();

    // A browser that refuses IndexedDB: the guest plays, nothing is kept.
    const privateMode = await browser.createBrowserContext();
    const privatePage = await phone(privateMode);
    await privatePage.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => {
        throw new DOMException("refused", "SecurityError");
      };
    });
    const privateGame = new Game(privatePage, "");
    await privatePage.goto(url);
    await privateGame.untilScene("Preloader");
    await privateGame.tap("GuestButton");
    await privateGame.untilScene("Main");
    check(!(await privatePage.evaluate(() => Module.tsPersistent)),
          "with IndexedDB refused a guest still reaches the map");
    await privatePage.reload();
    await privateGame.until("the sign-in screen", async () =>
      (await privateGame.scene()) === "Preloader" && (await privateGame.view("GuestButton")).found);
    await sleep(3000);
    check((await privateGame.scene()) !== "Main", "with IndexedDB refused the session is not kept");
    await privateMode.close();

    // The cloud gone: the offline copy starts the game, which says so.
    await page.evaluate(() => navigator.serviceWorker.ready);
    cloud.child.kill("SIGTERM");
    await new Promise((resolve) => cloud.child.on("exit", resolve));
    cloud = null;
    await page.reload();
    await game.until("the No-connection popup", async () => (await game.view("PopupError")).found);
    check(true, "without the cloud the page loads offline and shows the No-connection popup");
    await game.shot("phone-no-connection");
  } catch (e) {
    check(false, e.message);
    for (const page of await browser.pages()) {
      if (shots) await page.screenshot({ path: path.join(shots, "failure.png") }).catch(() => {});
    }
  } finally {
    await browser.close();
    if (cloud) cloud.child.kill("SIGTERM");
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  finish();
}

main().catch((e) => {
  console.log("FAILED: " + e.stack);
  process.exit(1);
});
