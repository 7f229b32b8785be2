// Runs inside twinsight.js before the game starts (emscripten --pre-js):
// the application root lives in the browser's IndexedDB. It is read in
// before main() (so a reload finds the session, the preferences and the
// downloaded levels) and written back after each write: every file closed
// after writing, and every rename, removal or new folder under the root,
// starts a sync (one at a time; writes during a sync start one more).
// A browser that refuses IndexedDB (private windows) leaves the root in
// memory only: the game plays, and nothing is kept past the page.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = Module['tsRoot'] || '/persist';
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  Module['tsPersistent'] = true;
  var refuse = function (why) {
    if (!Module['tsPersistent']) return;
    Module['tsPersistent'] = false;
    console.warn('twinsight: the browser keeps no files for this page (' + why +
                 '); this session is not kept');
  };
  var syncing = false;
  var again = false;
  var failures = 0;
  var sync = function () {
    if (!Module['tsPersistent']) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        console.warn('twinsight: keeping the files failed once: ' + (err.message || err.errno || err));
        // A file renamed or removed while the sync ran (a download's temp
        // file) fails that sync only: the next one, a moment later, finds
        // the tree as it is. A store that keeps failing is given up.
        if (++failures >= 5) {
          again = false;
          return refuse(err.message || err);
        }
        setTimeout(sync, 500);
        return;
      }
      failures = 0;
      Module['tsSyncs'] = (Module['tsSyncs'] || 0) + 1;
      if (again) {
        again = false;
        sync();
      }
    });
  };
  Module['tsSync'] = sync;
  var under = function (path) {
    return typeof path === 'string' && (path === root || path.indexOf(root + '/') === 0);
  };
  // Installed once the root has been read in, which itself writes files.
  var watchWrites = function () {
    var close = FS.close;
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 && under(stream.path);
      var result = close.apply(this, arguments);
      if (wrote) sync();
      return result;
    };
    ['rename', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path) {
        var result = original.apply(this, arguments);
        if (under(path)) sync();
        return result;
      };
    });
  };

  addRunDependency('ts-files');
  var started = false;
  var start = function () {
    if (started) return;
    started = true;
    if (Module['tsPersistent']) watchWrites();
    removeRunDependency('ts-files');
  };
  // Some private modes neither answer nor fail: the game does not wait for
  // ever on them.
  var wait = setTimeout(function () {
    refuse('no answer from IndexedDB');
    start();
  }, 4000);
  try {
    FS.syncfs(true, function (err) {
      clearTimeout(wait);
      if (err) refuse(err && err.message ? err.message : err);
      start();
    });
  } catch (e) {
    clearTimeout(wait);
    refuse(e && e.message ? e.message : e);
    start();
  }
});
