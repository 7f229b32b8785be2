// The operator console: signs in with an operator token (kept for this tab
// only), browses and edits the databases, and shows the live request rate,
// the tournaments and the seeded content.
"use strict";

const state = {
  token: sessionStorage.getItem("operatorToken") || "",
  db: "config",
  path: [],
  lastCount: null,
  lastTime: 0,
  timers: [],
};

const $ = (id) => document.getElementById(id);

// One console call; a refused token signs out.
async function api(call, options = {}) {
  const headers = Object.assign({ Authorization: "Bearer " + state.token }, options.headers || {});
  const response = await fetch("/console/api/" + call, Object.assign({}, options, { headers }));
  const body = await response.json().catch(() => ({}));
  if (response.status === 401) {
    signOut("The token was refused (401).");
    throw new Error("401");
  }
  if (!response.ok) throw new Error(body.error || "HTTP " + response.status);
  return body;
}

function query(params) {
  return Object.entries(params)
    .map(([k, v]) => encodeURIComponent(k) + "=" + encodeURIComponent(v))
    .join("&");
}

function signOut(message) {
  state.token = "";
  sessionStorage.removeItem("operatorToken");
  state.timers.forEach(clearInterval);
  state.timers = [];
  $("console").hidden = true;
  $("sign-out").hidden = true;
  $("sign-in").hidden = false;
  $("sign-in-error").hidden = !message;
  $("sign-in-error").textContent = message || "";
  // Nothing of the data stays on the page.
  $("children").innerHTML = "";
  $("tournament-list").textContent = "–";
  $("seeded-text").textContent = "–";
}

async function signIn(token) {
  state.token = token;
  try {
    await api("seeded");
  } catch (e) {
    if (e.message !== "401") signOut("The console could not be reached: " + e.message);
    return;
  }
  sessionStorage.setItem("operatorToken", token);
  $("sign-in").hidden = true;
  $("sign-in-error").hidden = true;
  $("console").hidden = false;
  $("sign-out").hidden = false;
  loadTree();
  loadSeeded();
  loadTournaments();
  loadMetrics();
  state.timers.push(setInterval(loadMetrics, 2000));
  state.timers.push(setInterval(loadTournaments, 5000));
}

// ---- Data -----------------------------------------------------------------

function renderCrumbs() {
  const crumbs = $("crumbs");
  crumbs.innerHTML = "";
  const parts = [state.db].concat(state.path);
  parts.forEach((part, i) => {
    if (i > 0) crumbs.append(" / ");
    const a = document.createElement("a");
    a.textContent = part;
    a.onclick = () => {
      state.path = state.path.slice(0, i);
      loadTree();
    };
    crumbs.append(a);
  });
}

async function loadTree() {
  renderCrumbs();
  let node;
  try {
    node = await api("tree?" + query({ db: state.db, path: state.path.join("/") }));
  } catch (e) {
    $("save-state").textContent = e.message;
    return;
  }
  const list = $("children");
  list.innerHTML = "";
  $("editor").hidden = node.kind !== "value" && node.kind !== "absent";
  if (node.kind === "object") {
    for (const child of node.children) {
      const li = document.createElement("li");
      li.dataset.key = child.key;
      const key = document.createElement("span");
      key.className = "key";
      key.textContent = child.key;
      const preview = document.createElement("span");
      preview.className = "preview";
      preview.textContent =
        child.kind === "object" ? "{" + child.size + "}" : JSON.stringify(child.value);
      li.append(key, preview);
      li.onclick = () => {
        state.path = state.path.concat([child.key]);
        loadTree();
      };
      list.append(li);
    }
  } else {
    $("value").value = node.kind === "value" ? JSON.stringify(node.value, null, 2) : "";
    $("value").readOnly = !node.editable;
    $("save").hidden = !node.editable;
    $("save-state").textContent = node.editable ? "" : "read-only";
  }
}

async function save() {
  $("save-state").textContent = "saving…";
  try {
    JSON.parse($("value").value);
  } catch (e) {
    $("save-state").textContent = "not JSON: " + e.message;
    return;
  }
  try {
    await api("tree?" + query({ db: state.db, path: state.path.join("/") }), {
      method: "PUT",
      headers: { "Content-Type": "application/json" },
      body: $("value").value,
    });
    $("save-state").textContent = "saved";
  } catch (e) {
    $("save-state").textContent = "not saved: " + e.message;
  }
}

// ---- Live figures -----------------------------------------------------------

async function loadMetrics() {
  let text;
  try {
    text = await (await fetch("/metrics")).text();
  } catch (e) {
    return;
  }
  let count = 0;
  const sample = (name) => {
    const m = text.match(new RegExp("^" + name + " ([0-9.e+-]+)$", "m"));
    return m ? Number(m[1]) : 0;
  };
  for (const line of text.split("\n"))
    if (line.startsWith("twinsight_http_requests_total{"))
      count += Number(line.slice(line.lastIndexOf(" ") + 1));
  const now = performance.now();
  if (state.lastCount !== null && now > state.lastTime) {
    const rate = ((count - state.lastCount) * 1000) / (now - state.lastTime);
    $("request-rate").textContent = rate.toFixed(1);
  }
  state.lastCount = count;
  state.lastTime = now;
  $("open-streams").textContent = sample("twinsight_event_streams_open");
  $("queue-depth").textContent = sample("twinsight_store_writer_queue_depth");
}

function countdown(seconds) {
  const two = (n) => String(Math.floor(n)).padStart(2, "0");
  return two(seconds / 3600) + ":" + two((seconds % 3600) / 60) + ":" + two(seconds % 60);
}

async function loadTournaments() {
  let answer;
  try {
    answer = await api("tournaments");
  } catch (e) {
    return;
  }
  const box = $("tournament-list");
  box.innerHTML = "";
  if (!answer.tournaments.length) {
    box.textContent = "No tournaments yet.";
    return;
  }
  for (const t of answer.tournaments) {
    const div = document.createElement("div");
    div.className = "tournament";
    const h = document.createElement("h3");
    h.textContent = t.id + " (" + t.bucket + ") ";
    const left = document.createElement("span");
    left.className = "left";
    left.textContent = t.finished ? "finished" : countdown(t.secondsLeft) + " left";
    h.append(left);
    const table = document.createElement("table");
    table.innerHTML = "<tr><th>#</th><th>name</th><th>points</th><th></th></tr>";
    t.standings.forEach((s, i) => {
      const tr = document.createElement("tr");
      for (const text of [i + 1, s.name, Math.floor(s.points), s.player ? "player" : "bot"]) {
        const td = document.createElement("td");
        td.textContent = text;
        tr.append(td);
      }
      if (s.player) tr.className = "player";
      table.append(tr);
    });
    div.append(h, table);
    box.append(div);
  }
}

async function loadSeeded() {
  let answer;
  try {
    answer = await api("seeded");
  } catch (e) {
    return;
  }
  const s = answer.seeded;
  $("seeded-text").textContent = s
    ? "Seeded from " + s.from + " at " + new Date(s.at * 1000).toISOString().replace("T", " ").slice(0, 19) +
      " UTC: " + (s.config || []).length + " config keys (" + (s.config || []).join(", ") + ")" +
      (s.opponents ? ", " + s.opponents + " roster opponents" : "") +
      ", " + (s.files || 0) + " storage files."
    : "Nothing seeded yet.";
}

// ---- Wiring -----------------------------------------------------------------

$("sign-in-form").addEventListener("submit", (event) => {
  event.preventDefault();
  signIn($("token").value.trim());
});
$("sign-out").onclick = () => signOut("");
$("save").onclick = save;
for (const tab of document.querySelectorAll("#db-tabs button")) {
  tab.onclick = () => {
    document.querySelectorAll("#db-tabs button").forEach((b) => b.classList.remove("active"));
    tab.classList.add("active");
    state.db = tab.dataset.db;
    state.path = [];
    loadTree();
  };
}
if (state.token) signIn(state.token);
