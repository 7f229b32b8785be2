// The browser's side of the platform layer, linked into twinsight.js as an
// emscripten library: web requests through fetch() for
// src/platform/web/BrowserHttpClient.cpp, links opened in a new tab, and the
// canvas's page.
mergeInto(LibraryManager.library, {
  // Starts request `id`; its answer comes back through ts_fetch_head,
  // ts_fetch_chunk (the body as it arrives) and ts_fetch_done (once). Each
  // request keeps its AbortController in Module.tsFetches until done.
  ts_fetch_start: function (id, method, url, headers, body, bodyLength, timeoutMs) {
    const m = UTF8ToString(method);
    const fetches = Module.tsFetches || (Module.tsFetches = {});
    const state = { controller: new AbortController(), timedOut: false, timer: 0 };
    fetches[id] = state;
    const init = {
      method: m,
      headers: new Headers(),
      signal: state.controller.signal,
      cache: 'no-store',
      credentials: 'same-origin',
    };
    for (const pair of JSON.parse(UTF8ToString(headers))) {
      try {
        init.headers.append(pair[0], pair[1]);
      } catch (e) {
        // A header the browser keeps to itself.
      }
    }
    if (bodyLength > 0 || m === 'POST' || m === 'PUT' || m === 'PATCH') {
      init.body = HEAPU8.slice(body, body + bodyLength);
    }
    if (timeoutMs > 0) {
      state.timer = setTimeout(function () {
        state.timedOut = true;
        state.controller.abort();
      }, timeoutMs);
    }
    const finish = function (error, message) {
      if (state.timer) clearTimeout(state.timer);
      if (fetches[id] !== state) return;
      delete fetches[id];
      const text = allocateUTF8(message || '');
      _ts_fetch_done(id, error, text);
      _free(text);
    };
    fetch(UTF8ToString(url), init)
      .then(async function (response) {
        let head = '';
        response.headers.forEach(function (value, name) {
          head += name + ': ' + value + '\n';
        });
        const headText = allocateUTF8(head);
        _ts_fetch_head(id, response.status, headText);
        _free(headText);
        if (response.body) {
          const reader = response.body.getReader();
          for (;;) {
            const part = await reader.read();
            if (part.done) break;
            if (fetches[id] !== state) return;
            const bytes = _malloc(part.value.length);
            HEAPU8.set(part.value, bytes);
            _ts_fetch_chunk(id, bytes, part.value.length);
            _free(bytes);
          }
        }
        finish(0, '');
      })
      .catch(function (e) {
        // 1: no answer (unreachable, refused, broken), 2: time-out, 3: cancelled.
        finish(state.timedOut ? 2 : state.controller.signal.aborted ? 3 : 1,
               String((e && e.message) || e));
      });
  },

  ts_fetch_abort: function (id) {
    const state = Module.tsFetches && Module.tsFetches[id];
    if (state) state.controller.abort();
  },

  // A synchronous request (only while the game starts). The bytes come as
  // text of the user-defined charset, one character per byte: a synchronous
  // request on the page's thread cannot ask for an ArrayBuffer.
  ts_xhr_sync: function (id, method, url, headers, body, bodyLength) {
    const xhr = new XMLHttpRequest();
    let error = 0;
    let message = '';
    try {
      xhr.open(UTF8ToString(method), UTF8ToString(url), false);
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      for (const pair of JSON.parse(UTF8ToString(headers))) {
        try {
          xhr.setRequestHeader(pair[0], pair[1]);
        } catch (e) {
          // A header the browser keeps to itself.
        }
      }
      xhr.send(bodyLength > 0 ? HEAPU8.slice(body, body + bodyLength) : null);
      const headText = allocateUTF8(xhr.getAllResponseHeaders().replace(/\r/g, ''));
      _ts_fetch_head(id, xhr.status, headText);
      _free(headText);
      const text = xhr.responseText || '';
      const bytes = _malloc(text.length + 1);
      for (let i = 0; i < text.length; ++i) HEAPU8[bytes + i] = text.charCodeAt(i) & 0xff;
      _ts_fetch_chunk(id, bytes, text.length);
      _free(bytes);
    } catch (e) {
      error = 1;
      message = String((e && e.message) || e);
    }
    const text = allocateUTF8(message);
    _ts_fetch_done(id, error, text);
    _free(text);
  },

  // Opens a link in a new tab, without handing it this page.
  ts_open_link: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  // SDL2's audio calls these helpers of emscripten's library from its own
  // inline JavaScript, which names no dependencies; the main loop's frame
  // brings them in.
  ts_page_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  // A frame was drawn: the page's own script (index.html) takes the loading
  // notice away after the first and keeps the time for measurements.
  ts_page_frame: function (frame) {
    if (Module.tsFrame) Module.tsFrame(frame);
  },
});
