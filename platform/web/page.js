// The page's half of the browser backend, run before the game's module starts (emscripten
// --pre-js). It finds the content at /content, keeps the preferences folder in IndexedDB
// (read in before main, written back after each change), starts sound on the first touch,
// click or key (browsers keep audio suspended until then), and tells the page about the game.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.QUENVALE_CONTENT_DIR = '/content';
  // The game keeps its preferences in $HOME/.config/quenvale, as on the desktop.
  ENV.HOME = '/home/web_user';
  var folder = ENV.HOME + '/.config/quenvale';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('quenvale-preferences');
  FS.syncfs(true, function (error) {
    if (error) console.warn('quenvale: the saved preferences could not be read from browser storage (' + error + ')');
    removeRunDependency('quenvale-preferences');
  });
});

(function () {
  var copying = false;
  var again = false;
  function copy() {
    copying = true;
    again = false;
    FS.syncfs(false, function (error) {
      if (error) console.warn('quenvale: the preferences could not be written to browser storage (' + error + ')');
      copying = false;
      if (again) copy();
      else if (Module.onPersisted) Module.onPersisted();
    });
  }
  // One copy at a time; a change during a copy is taken by the next one.
  Module.quenvalePersist = function () {
    if (copying) again = true;
    else copy();
  };
  Module.quenvalePersisting = function () { return copying; };
})();

// Every audio context the game makes (emscripten's OpenAL makes one), so the first gesture
// can resume them: touchstart does not count as one in every browser, touchend does.
(function () {
  var Native = typeof AudioContext != 'undefined' ? AudioContext : (typeof webkitAudioContext != 'undefined' ? webkitAudioContext : null);
  if (!Native) return;
  var contexts = [];
  var Tracked = function (options) {
    var context = new Native(options);
    contexts.push(context);
    return context;
  };
  Tracked.prototype = Native.prototype;
  window.AudioContext = Tracked;
  if (typeof webkitAudioContext != 'undefined') window.webkitAudioContext = Tracked;
  function resume() {
    contexts.forEach(function (context) { if (context.state === 'suspended') context.resume(); });
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (name) {
    document.addEventListener(name, resume, true);
  });
  Module.quenvaleAudioContexts = function () { return contexts.slice(); };
})();

Module.quenvaleState = function () { return JSON.parse(UTF8ToString(Module._quenvale_state())); };
Module.quenvaleFirstFrame = function () {
  Module.firstFrameAt = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
};
// Where a tap presses the named widget, in the page's CSS pixels (origin top-left), or throws why not.
Module.quenvalePressPoint = function (name) {
  var at = JSON.parse(ccall('quenvale_press_point', 'string', ['string'], [name]));
  if (at.error) throw new Error('press ' + name + ': ' + at.error);
  var canvas = Module.canvas;
  var scale = canvas.getBoundingClientRect().width / canvas.width;
  return { x: at.x * scale, y: (canvas.height - at.y) * scale };
};
