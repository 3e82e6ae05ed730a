// Runs in the page before the game starts. The game's data folder (~/.local/share) lives
// in the browser's IndexedDB: read back before main, written back every second and when
// the page is hidden or left, so progress outlives a reload and a browser restart.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/home/web_user/.local/share';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('store: the saved data cannot be read back (' + err + '); starting fresh');
    removeRunDependency('store');
  });

  var busy = false, again = false, waiting = [];
  function save() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('store: saving to the browser failed (' + err + '); trying again');
      if (again) { again = false; save(); return; }
      var done = waiting; waiting = [];
      done.forEach(function (f) { f(!err); });
    });
  }
  // Resolves once everything written so far is in IndexedDB.
  Module.saveStore = function () {
    return new Promise(function (resolve) { waiting.push(resolve); save(); });
  };
  setInterval(save, 1000);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });
  window.addEventListener('pagehide', save);
});
