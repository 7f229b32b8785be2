// What the Node test scripts that run against a twinsight-cloud share: a
// tally of their checks, one line each, and the server started on a free
// port of 127.0.0.1. CommonJS, so that the ES module scripts import it too.
"use strict";

const { spawn } = require("child_process");

let passed = 0;
let failed = 0;

// Counts one check and prints "ok: WHAT" or "FAILED: WHAT".
function check(ok, what) {
  if (ok) {
    passed++;
    console.log("ok: " + what);
  } else {
    failed++;
    console.log("FAILED: " + what);
  }
}

// Prints the tally and ends the process: success when checks ran and none failed.
function finish() {
  console.log(passed + " passed, " + failed + " failed");
  process.exit(failed === 0 && passed > 0 ? 0 : 1);
}

// Starts `twinsight-cloud serve --listen 127.0.0.1:0 --store STORE ARGS...`
// (with `env` added to this process's environment) and resolves with its
// process and port once it says where it listens.
function serveCloud(program, store, args = [], env = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ["serve", "--listen", "127.0.0.1:0", "--store", store, ...args], {
      stdio: ["ignore", "pipe", "ignore"],
      env: Object.assign({}, process.env, env),
    });
    let out = "";
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = out.match(/listening on http:\/\/127\.0\.0\.1:(\d+)/);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on("exit", (code) => reject(new Error("twinsight-cloud ended with " + code)));
  });
}

module.exports = { check, finish, serveCloud };
