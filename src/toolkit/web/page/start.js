// The page while its program starts. The page's own markup shows the
// program's name and «Загрузка…» from the first paint; this script runs
// just before the program's and, should the program not start, puts in
// their place what went wrong and what to do, in words. Once the program
// shows a window of its own, the start panel goes.
//
// It also answers the site's service worker, which takes over an open page
// only if the page is of its own build.
"use strict";

(function () {
  const panel = document.getElementById("tk-start");
  const loader = document.currentScript;
  const program = Array.prototype.find.call(document.scripts, function (script) {
    return script !== loader && script.src;
  });

  if (!panel || !program) {
    answerSiteWorker();
    return;
  }
  const state = panel.querySelector(".tk-start-state");
  const scriptFile = decodeURIComponent(new URL(program.src).pathname.split("/").pop());
  const moduleFile = scriptFile.replace(/\.js$/, ".wasm");
  const tryAgain = "Обновите страницу; если это не поможет, выложите на сервер заново все файлы " +
                   "сайта из его архива (если сайт не ваш, сообщите об этом его владельцу).";
  let over = false;

  function say(text) {
    if (over) return;
    over = true;
    stopListening();
    panel.classList.add("tk-start-failed");
    state.textContent = text;
  }

  // The site's service worker asks an open page its build, which the site
  // wrote into the page, on this script (a page that is not the site's names
  // none).
  function answerSiteWorker() {
    const build = loader.dataset.build || "";
    let workers;
    try {
      workers = build ? navigator.serviceWorker : undefined;
    } catch (refused) {
      return;  // a page from disk has none
    }
    if (!workers) return;
    workers.addEventListener("message", function (event) {
      if (event.data === "build?" && event.ports[0]) event.ports[0].postMessage(build);
    });
    workers.startMessages();
    // A page the site's worker did not serve (the first visit) asks it to
    // take the page over once it runs: it does if the page is of its build.
    workers.ready.then(function (registration) {
      if (!workers.controller && registration.active) registration.active.postMessage({build: build});
    });
  }

  // Whether the browser runs WebAssembly with SIMD, which the program is
  // built with: a module of one function that returns a v128.
  function runsSimd() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.validate !== "function") return false;
    const probe = new Uint8Array([
      0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,
      0x03, 0x02, 0x01, 0x00, 0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0b]);
    try {
      return WebAssembly.validate(probe);
    } catch (error) {
      return false;
    }
  }

  // What is wrong with the program's file NAME as the server gives it now.
  async function checkFile(name, isModule) {
    let response;
    try {
      response = await fetch(name, {credentials: "same-origin"});
    } catch (error) {
      return "Не удалось загрузить программу страницы: нет связи с сервером. Проверьте " +
             "подключение к сети и обновите страницу.";
    }
    if (response.status === 404) {
      return "Не удалось загрузить программу страницы: на сервере нет файла «" + name +
             "» (ответ 404): сайт выложен не целиком. " + tryAgain;
    }
    if (!response.ok) {
      return "Не удалось загрузить программу страницы: сервер ответил на запрос файла «" + name +
             "» ошибкой " + response.status + ". " + tryAgain;
    }
    if (isModule && !WebAssembly.validate(await response.arrayBuffer())) {
      return "Не удалось запустить программу страницы: файл «" + name + "» на сервере " +
             "повреждён или вовсе не программа. " + tryAgain;
    }
    return "";
  }

  // A page opened from disk: browsers that refuse the program from there
  // (Chromium) refuse to fetch its files too, and say nothing to the page
  // of the program's own failure, which comes from another origin for it.
  function fromDisk() {
    say("Страница открыта прямо с диска (её адрес начинается с file://), а этот браузер не " +
        "запускает с диска программу страницы. Откройте папку сайта через веб-сервер (как это " +
        "сделать, написано в файле README.txt из архива сайта) или откройте эту страницу в " +
        "Firefox: он запускает её и с диска.");
  }

  async function failed(reason, file) {
    if (over) return;
    if (location.protocol === "file:") {
      fromDisk();
      return;
    }
    let text = file === scriptFile ? await checkFile(scriptFile, false) : "";
    if (!text) text = await checkFile(moduleFile, true);
    if (!text) {
      text = "Не удалось запустить программу страницы: её файлы на сервере не от одной версии " +
             "сайта, или браузер не смог её выполнить" + (reason ? " (" + reason + ")" : "") +
             ". " + tryAgain;
    }
    say(text);
  }

  function reasonOf(value) {
    if (value && typeof value === "object" && "message" in value) return String(value.message);
    return value === undefined || value === null ? "" : String(value);
  }

  function heardError(event) {
    if (event.target === program) {
      failed("", scriptFile);
    } else if (!(event.target instanceof Element)) {
      failed(reasonOf(event.error || event.message), moduleFile);
    }
  }

  function heardRejection(event) {
    failed(reasonOf(event.reason), moduleFile);
  }

  // The program has started once it shows something of its own in the
  // page: a window or a message box.
  function shown() {
    return Array.prototype.some.call(document.body.children, function (element) {
      return element !== panel && !element.hidden && element.tagName !== "SCRIPT" &&
             element.tagName !== "NOSCRIPT";
    });
  }

  // Whatever was said before, a program that shows its window runs.
  const watch = new MutationObserver(function () {
    if (!shown()) return;
    watch.disconnect();
    stopListening();
    panel.remove();
    over = true;
  });

  function stopListening() {
    window.removeEventListener("error", heardError, true);
    window.removeEventListener("unhandledrejection", heardRejection);
  }

  window.addEventListener("error", heardError, true);
  window.addEventListener("unhandledrejection", heardRejection);
  watch.observe(document.body, {childList: true, subtree: true, attributes: true,
                                attributeFilter: ["hidden", "open"]});
  answerSiteWorker();
  if (location.protocol === "file:") {
    fetch(moduleFile).then(function (response) {
      if (response.body) response.body.cancel();
    }, fromDisk);
  }
  if (!runsSimd()) {
    say("Этот браузер устарел для этой страницы: он не выполняет WebAssembly с командами SIMD, " +
        "на которых работает её программа. Обновите браузер или откройте страницу в другом, " +
        "более новом: Chrome или Edge с версии 91, Firefox с 89, Safari с 16.4.");
  }
})();
