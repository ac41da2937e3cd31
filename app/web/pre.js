// The page's side of the program. Its command line comes from the address's query
// (?start-screen=play&promo-url=http://127.0.0.1:8765 gives --start-screen play --promo-url ...;
// ?renderer=software picks SDL's renderer). The player's data folder lives in the browser's
// storage (IndexedDB): loaded before the game starts, saved after every settings write.
// An option the page does not take is shown in one line at its top; the game starts without it.
(function () {
  var dataDir = '/data';
  var renderers = ['opengles2', 'software'];
  var query = new URLSearchParams(location.search);

  Module['showProblem'] = function (text) {
    var line = document.getElementById('problem');
    line.textContent = text;
    line.hidden = false;
  };

  // The program has ended (the quit popup's exit): the page cannot close its tab, so it thanks
  // the player and offers a new start from the loading screen.
  Module['showEnd'] = function () {
    document.getElementById('canvas').hidden = true;
    document.getElementById('ended').hidden = false;
    document.getElementById('again').focus();
  };

  var renderer = query.get('renderer');
  if (renderer !== null && renderers.indexOf(renderer) < 0) {
    var problem = 'renderer: ' + JSON.stringify(renderer) + ' is none of ' + renderers.join(', ') + '; ' +
      renderers[0] + ' is used';
    console.log(problem);
    // The page's elements come before its script.
    Module['showProblem'](problem);
    renderer = null;
  }
  Module['arguments'] = ['--data-dir', dataDir + '/'];
  query.forEach(function (value, name) {
    if (name === 'renderer') return;
    Module['arguments'].push('--' + name);
    if (value !== '') Module['arguments'].push(value);
  });

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    // WebGL through SDL's OpenGL ES 2 renderer: measured faster in the page than its software one.
    ENV['SDL_RENDER_DRIVER'] = renderer || renderers[0];
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    // Downloaded promotion pictures are written whole and then renamed into the data folder:
    // saved then, they are there for a start with no network.
    var rename = FS.rename;
    FS.rename = function (from, to) {
      rename.apply(FS, arguments);
      if (to.indexOf(dataDir + '/') === 0) Module['persistData']();
    };
    addRunDependency('player data');
    FS.syncfs(true, function (error) {
      if (error) console.log('player data: cannot load it from the browser storage (' + error + ')');
      removeRunDependency('player data');
    });
  });

  // Once the game runs, the service worker keeps this build for starts with no network; asked
  // for then, its copies do not compete with the page's own first downloads.
  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(function () {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      // A newer build is asked for at every start rather than when the browser next gets round
      // to it; with no network the kept build simply stays.
      return registration.update().catch(function () {});
    }, function (error) {
      console.log('offline copy: not kept (' + error.message + ')');
    });
  });

  // One save at a time; writes that come during a save are covered by one more after it.
  // saves counts the saves started and finished, for whoever waits on one (the page's tests do):
  // every write is covered once `finished` passes the `started` seen before it.
  var saving = false;
  var saveAgain = false;
  Module['saves'] = { started: 0, finished: 0 };
  Module['persistData'] = function () {
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    Module['saves'].started++;
    FS.syncfs(false, function (error) {
      saving = false;
      Module['saves'].finished++;
      if (error) console.log('player data: cannot save it to the browser storage (' + error + ')');
      if (saveAgain) {
        saveAgain = false;
        Module['persistData']();
      }
    });
  };
})();
