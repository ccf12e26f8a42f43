#!/usr/bin/env python3
"""The page as a site, in headless Chromium: what it shows while it starts
and when it cannot, installable, working offline after a first visit that
downloads each file once, replaced whole by a new build without a page
running two, its compressed copies, and opening a roster file dropped on
it.

site_test.py --site SITE --bin DESKTOP_BIN --cmake CMAKE [--pictures FOLDER]

Each case serves a copy of the site of its own (a port, and so an origin,
of its own too), so that a case may change the site or stop its server.
"""
import argparse
import gzip
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import urllib.request
import zipfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# The shared helpers are read from the source folder, which the tests leave as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from page_test import chromium, load_server  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
ARGS = None


SERVER = None
# The site's compressed copies, which are no files of their own.
COPIES = (".gz", ".br")
# The ports the sites of this run have served on. The browser keeps an
# origin's workers, caches and files across the cases, so a site never
# takes a port an earlier one had.
PORTS = set()


def site_files(folder):
    return sorted(p.name for p in folder.iterdir() if not p.name.endswith(COPIES))


def cli(*arguments):
    run = subprocess.run([str(ARGS.bin / "tarvela-battles-cli"), *arguments],
                         capture_output=True, timeout=60)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


class Site:
    """A copy of the built site, served on 127.0.0.1 until stopped."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = pathlib.Path(self.folder.name) / "site"
        shutil.copytree(ARGS.site, self.path)
        self.port = 0
        self.server = None
        # What the server answered: path, status, bytes sent, coding.
        self.answered = []
        self.start()

    def start(self):
        self.server = SERVER.serve(self.path, self.port, self.answered)
        while not self.port and self.server.server_port in PORTS:
            taken = self.server
            self.server = SERVER.serve(self.path, 0, self.answered)
            taken.shutdown()
            taken.server_close()
        self.port = self.server.server_port
        PORTS.add(self.port)

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def url(self, fragment=""):
        return f"http://127.0.0.1:{self.port}/index.html{fragment}"

    def rebuild(self, name, extra):
        """The site as a build that changed one file writes it."""
        with open(self.path / name, "ab") as f:
            f.write(extra)
        self.finish()

    def finish(self):
        """The build's last step: the page's build, the worker, the copies."""
        subprocess.run([str(ARGS.cmake), f"-DSITE={self.path}",
                        f"-DTEMPLATE={ROOT / 'src/toolkit/web/page/service-worker.js.in'}",
                        f"-DGZIP={shutil.which('gzip')}", f"-DBROTLI={shutil.which('brotli') or ''}",
                        "-P", str(ROOT / "src/toolkit/web/site_worker.cmake")], check=True)

    def odds_worker(self):
        """The odds worker's script and module as the site holds them."""
        return sorted(p.name for p in self.path.glob("tarvela-odds-worker.*")
                      if not p.name.endswith(COPIES))

    def build(self):
        page = (self.path / "index.html").read_text(encoding="utf-8")
        return page.split('<script src="start.js" data-build="', 1)[1].split('"', 1)[0]

    def cache_name(self):
        worker = (self.path / "service-worker.js").read_text(encoding="utf-8")
        version = worker.split('const CACHE = PREFIX + "', 1)[1].split('"', 1)[0]
        return "site-" + version


class SiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = chromium("--window-size=1000,760", "--force-device-scale-factor=1")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.site = Site()

    def tearDown(self):
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.driver.get("about:blank")
        try:
            self.site.stop()
        except OSError:
            pass
        self.site.folder.cleanup()
        problems = [entry["message"] for entry in self.driver.get_log("browser")
                    if entry["level"] == "SEVERE"]
        self.assertEqual(problems, [])

    def open(self, fragment=""):
        self.driver.get("about:blank")
        self.driver.get(self.site.url(fragment))
        self.wait("document.querySelector('.tk-main:not([hidden]), dialog[open]') !== null")

    def wait(self, condition, seconds=30):
        WebDriverWait(self.driver, seconds).until(
            lambda d: d.execute_script(f"return {condition}"))

    def run_async(self, body):
        return self.driver.execute_async_script(
            f"const done = arguments[arguments.length - 1]; (async () => {{ {body} }})()"
            ".then(done, e => done('failed: ' + e))")

    def value(self, name):
        return self.driver.execute_script(
            f"return document.querySelector('[aria-label=\"{name}\"]').value")

    def boxes(self):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('dialog.tk-box[open]')]"
            ".map(box => [box.querySelector('h2').textContent, "
            "box.querySelector('.tk-box-text').textContent])")

    def close_box(self):
        self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()

    def play(self):
        self.driver.execute_script(
            "[...document.querySelectorAll('[role=tab]')].find(t => t.textContent === 'Битва').click();"
            "document.querySelector('[aria-label=\"Начать битву\"]').click()")
        return self.shown()

    def shown(self):
        return self.value("Журнал битвы") + "\n" + self.value("Результаты битвы")

    def controlled(self):
        self.wait("navigator.serviceWorker.controller !== null")

    # Keeps how the page's own registration of its worker ended (a page
    # that is no secure context, such as about:blank, has no workers).
    REGISTRATION = """
        if (window.isSecureContext) {
          const register = ServiceWorkerContainer.prototype.register;
          ServiceWorkerContainer.prototype.register = function (...args) {
            const asked = register.apply(this, args);
            asked.then(() => { window.registered = 'registered'; }, () => { window.registered = 'refused'; });
            return asked;
          };
        }
    """

    def open_refused(self, fragment=""):
        """Opens the page of a site that has no worker, and waits until the
        browser has refused the worker the page registers and said so. Until
        then the browser counts a registration it is still installing."""
        added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": self.REGISTRATION})
        try:
            self.open(fragment)
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": added["identifier"]})
        self.wait("window.registered !== undefined")
        self.assertEqual(self.driver.execute_script("return window.registered"), "refused")
        return self.severe_until(lambda said: any("(404)" in line for line in said))

    def severe_until(self, enough, seconds=30):
        """The browser's lines of errors, read until `enough` of them came."""
        said = []

        def read(driver):
            said.extend(entry["message"] for entry in driver.get_log("browser")
                        if entry["level"] == "SEVERE")
            return enough(said)
        WebDriverWait(self.driver, seconds).until(read)
        return said

    # --- Installable -----------------------------------------------------

    def test_the_page_is_an_installable_app(self):
        self.open()
        manifest = self.run_async(
            "const link = document.querySelector('link[rel=manifest]');"
            "return await (await fetch(link.href)).json();")
        self.assertEqual(
            {key: manifest[key] for key in ("name", "short_name", "lang", "display", "start_url")},
            {"name": "Генератор Битв Тарвелы.", "short_name": "Битвы Тарвелы", "lang": "ru",
             "display": "standalone", "start_url": "./index.html"})
        self.assertEqual(manifest["name"], self.driver.title)
        # Each icon is a picture of the size it claims.
        for icon in manifest["icons"]:
            with self.subTest(icon=icon["src"]):
                size = self.run_async(
                    f"const picture = new Image(); picture.src = '{icon['src']}';"
                    "await picture.decode(); return picture.naturalWidth + 'x' + picture.naturalHeight;")
                self.assertEqual(size, icon["sizes"])
        self.assertEqual(sorted(icon["sizes"] for icon in manifest["icons"]), ["192x192", "512x512"])
        # The browser's own verdict, once the worker controls the page.
        self.controlled()
        verdict = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(verdict["installabilityErrors"], [])

    # --- Offline ---------------------------------------------------------

    def test_after_a_first_visit_the_page_plays_offline(self):
        fighters = ["-a", "Альфа:маг:2", "-d", "Бета:боец:3", "-d", "Гамма:вампир:4"]
        self.open()
        self.controlled()
        # Every file of the site is kept, in the one cache of this build.
        kept = self.run_async(
            "const names = await caches.keys();"
            "const cache = await caches.open(names[0]);"
            "return [names, (await cache.keys()).map(r => new URL(r.url).pathname.slice(1)).sort()];")
        files = [name for name in site_files(self.site.path) if name != "service-worker.js"]
        self.assertEqual(kept, [[self.site.cache_name()], files])

        # No network at all: the browser's offline mode, and no server.
        self.site.stop()
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
        self.open("#seed=42&" + "&".join(f"{flag[1]}={urllib.parse.quote(fighter, safe=':')}"
                                          for flag, fighter in zip(fighters[::2], fighters[1::2])))
        self.assertEqual(self.boxes(), [])
        # The link's battle, played at once, then the session's next one.
        status, text, err = cli("--seed", "42", *fighters)
        self.assertEqual(status, 0, err)
        self.assertEqual(self.shown(), text)
        self.play()
        self.assertNotEqual(self.shown(), text)

    def test_a_new_build_replaces_the_old_cache_whole(self):
        self.open()
        self.controlled()
        old = self.site.cache_name()
        self.site.rebuild("page.css", b"\n/* the next build */\n")
        new = self.site.cache_name()
        self.assertNotEqual(new, old)
        # The open page keeps the build it started with; the new one waits
        # for it to go, then takes over with its own cache alone.
        self.open()
        self.wait("navigator.serviceWorker.getRegistration().then(r => window.waiting = !!r.waiting)"
                  " && window.waiting === true")
        self.assertEqual(sorted(self.run_async("return await caches.keys();")), sorted([old, new]))
        self.assertEqual(self.run_async("return await (await fetch('page.css')).text();"),
                         (ARGS.site / "page.css").read_text(encoding="utf-8"))
        self.driver.get("about:blank")
        self.open()
        self.wait(f"caches.keys().then(k => window.names = k) && "
                  f"JSON.stringify(window.names) === '{json.dumps([new])}'")
        self.site.stop()
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
        self.open()
        css = self.run_async("return await (await fetch('page.css')).text();")
        self.assertTrue(css.endswith("/* the next build */\n"))

    def test_without_service_workers_the_page_works_and_says_nothing(self):
        # As on plain http from another machine, where the browser has none.
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
            "source": "delete Navigator.prototype.serviceWorker;"})
        try:
            self.open("#seed=42")
            self.assertFalse(self.driver.execute_script("return 'serviceWorker' in navigator"))
            self.assertEqual(self.boxes(), [])
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": script["identifier"]})
        # A worker the browser refuses (here: none on the server) is as quiet.
        (self.site.path / "service-worker.js").unlink()
        self.driver.get_log("browser")
        said = self.open_refused("#seed=42")
        self.assertEqual(self.run_async(
            "return (await navigator.serviceWorker.getRegistrations()).length;"), 0)
        self.assertEqual(self.boxes(), [])
        # Only the browser's own line of the missing file; no script failed.
        said += self.severe_until(lambda _: True)
        self.assertTrue(all(line.startswith("network - ") for line in said), said)

    # --- Starting ----------------------------------------------------------

    def picture(self, name):
        if ARGS.pictures:
            self.driver.save_screenshot(str(ARGS.pictures / f"start-{name}.png"))

    def start_panel(self):
        """The start panel's text as shown, or None once it is gone."""
        return self.driver.execute_script(
            "const panel = document.getElementById('tk-start');"
            "return panel && getComputedStyle(panel).display !== 'none' ? panel.innerText : null")

    def test_a_slow_line_shows_the_name_and_the_loading_until_the_window(self):
        self.driver.execute_cdp_cmd("Network.enable", {})
        # About a slow mobile line: the module takes seconds to come.
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 150, "downloadThroughput": 40_000, "uploadThroughput": 40_000})
        self.driver.get("about:blank")
        self.driver.execute_script("location.href = arguments[0]", self.site.url())
        # The page is there; its program has not come yet.
        self.wait("location.pathname === '/index.html' && document.readyState !== 'loading'", 60)
        self.assertEqual(self.driver.title, "Генератор Битв Тарвелы.")
        self.assertEqual(self.start_panel(), "Генератор Битв Тарвелы.\n\nЗагрузка…")
        self.assertFalse(self.driver.execute_script("return !!document.querySelector('.tk-main')"))
        self.picture("loading")
        self.wait("document.querySelector('.tk-main:not([hidden])') !== null", 60)
        self.assertIsNone(self.start_panel())
        self.assertEqual(self.driver.title, "Генератор Битв Тарвелы.")
        self.assertEqual(self.boxes(), [])

    def test_without_scripts_the_page_says_it_needs_them(self):
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            self.driver.get("about:blank")
            self.driver.get(self.site.url())
            # Read through the browser's own protocol: the page runs no script.
            found = self.driver.execute_cdp_cmd("Runtime.evaluate", {
                "expression": "document.getElementById('tk-start').innerText", "returnByValue": True})
            self.picture("no-scripts")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
        self.assertEqual(found["result"]["value"],
                         "Генератор Битв Тарвелы.\n\nДля этой страницы нужен JavaScript: включите его в "
                         "настройках браузера для этого сайта и обновите страницу.")

    def test_a_module_sent_under_another_type_still_starts(self):
        # A host that knows no .wasm: the module compiles from its bytes.
        types = SERVER.Handler.extensions_map
        SERVER.Handler.extensions_map = dict(types, **{".wasm": "application/octet-stream"})
        try:
            self.open("#a=Альфа:маг:2&d=Гамма:вампир:2&seed=42")
        finally:
            SERVER.Handler.extensions_map = types
        # The browser refused to compile it as it came, then compiled its bytes.
        said = " ".join(entry["message"] for entry in self.driver.get_log("browser"))
        self.assertIn("Incorrect response MIME type", said)
        self.assertIsNone(self.start_panel())
        self.assertEqual(self.boxes(), [])
        self.assertEqual(self.shown(), cli("--seed", "42", "-a", "Альфа:маг:2", "-d", "Гамма:вампир:2")[1])

    NO_SIMD = """
        // A browser without WebAssembly SIMD: it compiles no module of the program.
        const refuse = () => Promise.reject(new WebAssembly.CompileError('invalid SIMD opcode'));
        WebAssembly.validate = () => false;
        WebAssembly.instantiate = WebAssembly.instantiateStreaming = refuse;
    """

    def test_a_page_that_cannot_start_says_why_and_what_to_do(self):
        again = ("Обновите страницу; если это не поможет, выложите на сервер заново все файлы "
                 "сайта из его архива (если сайт не ваш, сообщите об этом его владельцу).")
        wasm = self.site.path / "tarvela-battles.wasm"
        script = self.site.path / "tarvela-battles.js"

        def remove(path):
            for each in [path] + [path.with_name(path.name + ending) for ending in COPIES]:
                each.unlink(missing_ok=True)

        def replace(path, data):
            remove(path)
            path.write_bytes(data)

        cases = [
            ("disk", None, lambda: None,
             "Страница открыта прямо с диска (её адрес начинается с file://), а этот браузер не "
             "запускает с диска программу страницы. Откройте папку сайта через веб-сервер (как это "
             "сделать, написано в файле README.txt из архива сайта) или откройте эту страницу в "
             "Firefox: он запускает её и с диска."),
            ("old-browser", self.NO_SIMD, lambda: None,
             "Этот браузер устарел для этой страницы: он не выполняет WebAssembly с командами SIMD, "
             "на которых работает её программа. Обновите браузер или откройте страницу в другом, "
             "более новом: Chrome или Edge с версии 91, Firefox с 89, Safari с 16.4."),
            ("no-module", None, lambda: remove(wasm),
             "Не удалось загрузить программу страницы: на сервере нет файла «tarvela-battles.wasm» "
             "(ответ 404): сайт выложен не целиком. " + again),
            # A host that answers a missing file with its own page.
            ("not-a-module", None, lambda: replace(wasm, b"<!DOCTYPE html><p>Not found</p>"),
             "Не удалось запустить программу страницы: файл «tarvela-battles.wasm» на сервере "
             "повреждён или вовсе не программа. " + again),
            ("cut-module", None, lambda: replace(wasm, wasm.read_bytes()[:100_000]),
             "Не удалось запустить программу страницы: файл «tarvela-battles.wasm» на сервере "
             "повреждён или вовсе не программа. " + again),
            # A module of another build: whole, but not the script's.
            ("other-build", None,
             lambda: replace(wasm, (site.path / site.odds_worker()[1]).read_bytes()),
             "Не удалось запустить программу страницы: её файлы на сервере не от одной версии "
             "сайта, или браузер не смог её выполнить"),
            ("no-script", None, lambda: remove(script),
             "Не удалось загрузить программу страницы: на сервере нет файла «tarvela-battles.js» "
             "(ответ 404): сайт выложен не целиком. " + again),
        ]
        for name, before, change, said in cases:
            with self.subTest(case=name):
                site = Site()
                try:
                    wasm = site.path / "tarvela-battles.wasm"
                    script = site.path / "tarvela-battles.js"
                    change()
                    added = None
                    if before:
                        added = self.driver.execute_cdp_cmd(
                            "Page.addScriptToEvaluateOnNewDocument", {"source": before})
                    self.driver.get("about:blank")
                    self.driver.get(site.path.joinpath("index.html").as_uri() if name == "disk"
                                    else site.url())
                    self.wait("document.querySelector('.tk-start-failed') !== null", 15)
                    if added:
                        self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                                    {"identifier": added["identifier"]})
                    self.assertEqual(self.driver.title, "Генератор Битв Тарвелы.")
                    caption, text = self.start_panel().split("\n\n")
                    self.assertEqual(caption, "Генератор Битв Тарвелы.")
                    self.assertTrue(text.startswith(said), text)
                    self.assertEqual(text.endswith(again), name != "disk" and name != "old-browser")
                    # Nothing else: no window, no box, no bar of progress.
                    self.assertFalse(self.driver.execute_script(
                        "return !!document.querySelector('.tk-main, dialog[open]') || "
                        "getComputedStyle(document.querySelector('.tk-start-progress')).display !== 'none'"))
                    self.picture(name)
                finally:
                    self.driver.get("about:blank")
                    site.stop()
                    site.folder.cleanup()
                self.driver.get_log("browser")

    # --- A first visit -----------------------------------------------------

    def test_a_first_visit_downloads_each_file_once(self):
        # As the browser asks: brotli where the site has it, then gzip.
        for compressed in (True, False):
            with self.subTest(compressed=compressed):
                site = Site()
                try:
                    if not compressed:
                        for copy in site.path.glob("*.*"):
                            if copy.name.endswith(COPIES):
                                copy.unlink()
                    self.driver.get("about:blank")
                    self.driver.get(site.url())
                    self.wait("document.querySelector('.tk-main:not([hidden])') !== null")
                    self.wait("navigator.serviceWorker.controller !== null")
                    # The worker's install has ended: its cache is whole.
                    self.assertEqual(self.run_async(
                        "const names = await caches.keys();"
                        "return (await (await caches.open(names[0])).keys()).length;"),
                        len(site_files(site.path)) - 1)
                    # Each file came whole once. The browser fetches the page's
                    # icon and its manifest with the manifest's icons for its own
                    # ends, each as soon as it gets to it: one that the worker has
                    # already fetched it asks again, and the server answers that
                    # nothing changed (304, no body).
                    own = ("image", "manifest")
                    whole = [answer for answer in site.answered if answer["status"] == 200]
                    again = [answer for answer in site.answered if answer["status"] != 200]
                    files = ["/" + name for name in site_files(site.path)]
                    self.assertEqual(sorted(answer["path"] for answer in whole), files)
                    self.assertTrue(all(answer["status"] == 304 and answer["for"] in own
                                        for answer in again), again)
                    sent = {answer["path"][1:]: answer["bytes"] for answer in whole}
                    for name, size in sent.items():
                        copy = site.path / (name + ".br")
                        self.assertEqual(size, (copy if compressed and copy.is_file()
                                                else site.path / name).stat().st_size, name)
                    print(f"\nA first visit ({'compressed' if compressed else 'as the files stand'}): "
                          f"{sum(sent.values())} bytes in {len(sent)} answers", file=sys.stderr)
                finally:
                    self.driver.get("about:blank")
                    site.stop()
                    site.folder.cleanup()

    def test_the_copies_are_sent_when_asked_and_decode_to_the_files(self):
        def decoded(data, coding):
            if coding == "gzip":
                return gzip.decompress(data)
            if coding == "br":
                return subprocess.run(["brotli", "-d", "-c"], input=data, capture_output=True,
                                      check=True).stdout
            return data

        copied = sorted(p.name[:-3] for p in self.site.path.glob("*.gz"))
        self.assertIn("tarvela-battles.wasm", copied)
        self.assertEqual(copied, sorted(p.name[:-3] for p in self.site.path.glob("*.br")))
        # Pictures and files too small to gain have none.
        self.assertNotIn("icon-512.png", copied)
        cases = [("gzip, deflate, br", "br"), ("gzip, deflate", "gzip"), ("br;q=0, gzip", "gzip"),
                 ("gzip;q=0.5, br;q=0.2", "gzip"), ("*", "br"), ("identity", None), ("", None),
                 ("gzip;q=0, br;q=0", None)]
        for name in copied + ["icon-512.png"]:
            original = (self.site.path / name).read_bytes()
            for asked, coding in cases:
                with self.subTest(file=name, asked=asked):
                    request = urllib.request.Request(f"http://127.0.0.1:{self.site.port}/{name}",
                                                     headers={"Accept-Encoding": asked})
                    with urllib.request.urlopen(request) as answer:
                        body = answer.read()
                        sent = coding if name in copied else None
                        self.assertEqual(answer.headers.get("Content-Encoding"), sent)
                        self.assertEqual(answer.headers.get("Vary"),
                                         "Accept-Encoding" if name in copied else None)
                        self.assertEqual(int(answer.headers["Content-Length"]), len(body))
                        self.assertEqual(decoded(body, sent), original)
        # The browser takes them as the files: the page plays, and its worker
        # kept each file whole (its digest checked).
        self.open("#a=Альфа:маг:2&d=Гамма:вампир:2&seed=42")
        self.controlled()
        self.assertIn(("/tarvela-battles.wasm", "br"),
                      [(a["path"], a["coding"]) for a in self.site.answered])
        status, text, err = cli("--seed", "42", "-a", "Альфа:маг:2", "-d", "Гамма:вампир:2")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.shown(), text)

    # --- One build a page -------------------------------------------------

    def choose(self, menu, item):
        for title in self.driver.find_elements(By.CSS_SELECTOR, ".tk-menu-title"):
            if title.text == menu:
                title.click()
                break
        for entry in self.driver.find_elements(By.CSS_SELECTOR, ".tk-menu-list:not([hidden]) .tk-menu-item"):
            if entry.text.split("\n")[0] == item:
                entry.click()
                return
        self.fail(f"no item «{item}» in «{menu}»")

    def odds(self, battles, seed):
        self.choose("Битва", "Шансы на победу…")
        for name, value in (("Число битв", battles), ("Зерно расчёта", seed)):
            field = self.driver.find_element(By.CSS_SELECTOR, f'[aria-label="{name}"]')
            field.click()
            field.send_keys(Keys.CONTROL, "a")
            field.send_keys(Keys.DELETE)
            field.send_keys(str(value))
        self.driver.find_element(By.CSS_SELECTOR, '[aria-label="Начать расчёт"]').click()
        WebDriverWait(self.driver, 120).until(
            lambda d: d.find_element(By.CSS_SELECTOR, '[aria-label="Начать расчёт"]').is_enabled()
            and self.value("Отчёт о шансах"))
        return self.value("Отчёт о шансах").split("\nТочно, без розыгрыша")[0]

    def test_a_page_stays_on_its_build_when_the_server_turns_to_another(self):
        teams = ["-a", "Альфа:маг:2", "-d", "Гамма:вампир:2"]
        # A page of build A that no worker took over: its worker's install
        # failed (here: no worker on the server).
        worker = self.site.path / "service-worker.js"
        for each in [worker] + [worker.with_name(worker.name + ending) for ending in COPIES]:
            each.unlink(missing_ok=True)
        self.open_refused("#a=Альфа:маг:2&d=Гамма:вампир:2")  # and the browser's line on it
        self.assertFalse(self.driver.execute_script("return !!navigator.serviceWorker.controller"))
        build_a, worker_a = self.site.build(), self.site.odds_worker()

        # The server turns to build B, with an odds worker of its own; A's
        # files stay beside it, as a host that uploads a build over another.
        script_a, module_a = (self.site.path / name for name in worker_a)
        named_b = "tarvela-odds-worker.0123456789abcdef"
        (self.site.path / (named_b + ".js")).write_text(
            script_a.read_text(encoding="utf-8").replace(module_a.name, named_b + ".wasm")
            + "\n// build B\n", encoding="utf-8")
        shutil.copy(module_a, self.site.path / (named_b + ".wasm"))
        kept_a = {name: (self.site.path / name).read_bytes() for name in worker_a}
        for name in worker_a:
            (self.site.path / name).unlink()
        self.site.rebuild("page.css", b"\n/* build B */\n")
        for name, data in kept_a.items():
            (self.site.path / name).write_bytes(data)
        self.assertNotEqual(self.site.build(), build_a)

        # B's worker installs (as another tab of the site would have it) and
        # runs, but leaves the page of build A alone: it is activated once it
        # has asked the open pages their build and taken over those of its own.
        self.assertIsNone(self.run_async("await navigator.serviceWorker.register('service-worker.js');"
                                         "await navigator.serviceWorker.ready;"))
        self.wait("navigator.serviceWorker.getRegistration().then(r => window.active = r && r.active"
                  " && r.active.state) && window.active === 'activated'")
        self.assertFalse(self.driver.execute_script("return !!navigator.serviceWorker.controller"))
        kept = self.run_async(
            "const cache = await caches.open((await caches.keys())[0]);"
            "return (await cache.keys()).map(r => new URL(r.url).pathname.slice(1))"
            ".filter(name => name.startsWith('tarvela-odds-worker')).sort();")
        self.assertEqual(kept, [named_b + ".js", named_b + ".wasm"])

        # Its odds run on A's worker, from the server, and equal the command line's.
        del self.site.answered[:]
        report = self.odds(500, 3)
        _, expected, _ = cli(*teams, "--odds", "500", "--seed", "3")
        self.assertEqual(report, expected.replace(str(ARGS.bin / "tarvela-battles-cli"), "tarvela-battles-cli"))
        asked = {answer["path"][1:] for answer in self.site.answered}
        self.assertTrue(set(worker_a) <= asked, asked)
        self.assertFalse(any(name.startswith(named_b) for name in asked), asked)

    # --- Dropping a file -------------------------------------------------

    DRAG = """
        const [names, contents, text, target] = arguments;
        const transfer = new DataTransfer();
        // A number stands for that many zero bytes, made here.
        names.forEach((name, i) => transfer.items.add(new File([new Uint8Array(contents[i])], name)));
        if (text !== null) transfer.setData('text/plain', text);
        const place = document.querySelector(target);
        const fire = type => place.dispatchEvent(
            new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: transfer}));
        window.drag = {fire: fire};
        fire('dragenter');
        fire('dragover');
        const window_ = document.querySelector('.tk-main');
        const hint = window_.querySelector('.tk-drop-hint');
        return [window_.classList.contains('tk-dropping'), getComputedStyle(hint).display,
                hint.textContent, transfer.dropEffect];
    """

    def drag(self, files=(), text=None, target=".tk-client", folder=False):
        names = [name for name, _ in files]
        contents = [data if isinstance(data, int) else list(data) for _, data in files]
        self.driver.execute_script(
            "DataTransferItem.prototype.webkitGetAsEntry = arguments[0] ?"
            " () => ({isDirectory: true}) : () => ({isDirectory: false})", folder)
        return self.driver.execute_script(self.DRAG, names, contents, text, target)

    def drop(self):
        # Whether the page took the drop, as the browser asks it.
        return self.driver.execute_script("return !window.drag.fire('drop')")

    def test_a_dropped_roster_file_opens_as_a_picked_one(self):
        roster = ROOT / "examples" / "roster.json"
        self.open("#seed=42")
        marked, shown, hint, _ = self.drag([("roster.json", roster.read_bytes())])
        # While it is dragged, the window says where it goes.
        self.assertEqual((marked, shown, hint), (True, "flex", "Отпустите файл, чтобы открыть состав"))
        self.assertTrue(self.drop())
        self.assertFalse(self.driver.execute_script(
            "return document.querySelector('.tk-main').classList.contains('tk-dropping')"))
        self.wait("document.querySelector('[aria-label=\"Состав атакующих\"]').value !== ''", 10)
        self.assertEqual(self.boxes(), [])
        status, text, err = cli("-r", str(roster), "--seed", "42")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.play(), text)

        # Leaving the page unmarks it.
        self.drag([("roster.json", b"{}")])
        self.driver.execute_script(
            "document.querySelector('.tk-client').dispatchEvent(new DragEvent('dragleave', "
            "{bubbles: true, relatedTarget: null}))")
        self.assertFalse(self.driver.execute_script(
            "return document.querySelector('.tk-main').classList.contains('tk-dropping')"))

        # What the command line refuses is refused with its words, by the
        # file's name, and changes nothing; so are several files and a drop
        # that holds none.
        before = self.value("Состав атакующих")
        bad = '{"attackers": [{"name": "А", "class": "воин", "level": "1"}]}'.encode()
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "плохой.json"
            path.write_bytes(bad)
            _, _, said = cli("-r", str(path))
        refused = "Файл «плохой.json»: " + said.rstrip("\n").split("»: ", 1)[1]
        cases = [
            ({"files": [("плохой.json", bad)]}, refused),
            ({"files": [("а.json", b"{}"), ("б.tarvela", b"{}")]},
             "Перетащено файлов: 2 («а.json», «б.tarvela»). Состав открывается из одного файла: "
             "перетащите один."),
            ({"text": "Альфа:маг:2"},
             "Перетащенное на окно — не файл. Чтобы открыть состав, перетащите на окно его файл "
             "(.tarvela или .json)."),
        ]
        with tempfile.TemporaryDirectory() as folder:
            (pathlib.Path(folder) / "папка").mkdir()
            _, _, said = cli("-r", str(pathlib.Path(folder) / "папка"))
            # A file of more than the page reads is refused by its size.
            big = pathlib.Path(folder) / "большой.json"
            big.write_bytes(b" " * (5 << 20))
            _, _, large = cli("-r", str(big))
        cases.append(({"files": [("большой.json", 70 << 20)]},
                      "Файл «большой.json»: " + large.rstrip("\n").split("»: ", 1)[1]))
        # A folder comes as a file whose entry says it is a folder.
        cases.append(({"files": [("папка", b"")], "folder": True},
                      "Файл «папка»: " + said.rstrip("\n").split("»: ", 1)[1]))
        for drag, expected in cases:
            with self.subTest(expected=expected[:40]):
                self.drag(**drag)
                self.assertTrue(self.drop())
                self.wait("document.querySelector('dialog.tk-box[open]') !== null", 10)
                self.assertEqual(self.boxes(), [["Генератор Битв Тарвелы.", expected]])
                # While the box waits for its OK, a drop is not taken.
                self.drag([("другой.json", '{"attackers": [{"name": "Другой", "class": "маг", '
                                           '"level": "1"}], "defenders": []}'.encode())])
                self.drop()
                self.close_box()
                self.assertEqual(self.boxes(), [])
                self.assertEqual(self.value("Состав атакующих"), before)

        # Text dragged into a field is the field's, as on any page.
        self.drag(text="Альфа", target='[aria-label="Имя атакующего"]')
        self.assertFalse(self.drop())
        self.assertEqual(self.boxes(), [])


class ZipTest(unittest.TestCase):
    def test_the_sites_zip_holds_the_site_and_is_the_same_each_time(self):
        with tempfile.TemporaryDirectory() as folder:
            site = pathlib.Path(folder) / "site"
            shutil.copytree(ARGS.site, site)
            zips = [pathlib.Path(folder) / name for name in ("1.zip", "2.zip")]
            for archive in zips:
                subprocess.run([str(ROOT / "scripts" / "pack-site"), str(site), str(archive)],
                               check=True, capture_output=True)
                # Files written anew, as by the next build, at another time.
                for path in site.iterdir():
                    os.utime(path, (0, 1e9))
            self.assertEqual(zips[0].read_bytes(), zips[1].read_bytes())
            note = ROOT / "src" / "toolkit" / "web" / "page" / "README.txt"
            with zipfile.ZipFile(zips[0]) as packed:
                # The site with its compressed copies, and the note on serving it.
                self.assertEqual(packed.namelist(), sorted([p.name for p in site.iterdir()] + [note.name]))
                self.assertTrue(any(name.endswith(".br") for name in packed.namelist()))
                # The program's licence and the notice of the code it holds, as the Windows zip.
                self.assertEqual(packed.read("LICENSE.txt"), (ROOT / "LICENSE").read_bytes())
                self.assertIn(b"alg-sha256.c", packed.read("LICENSE-libxcrypt.txt"))
                for entry in packed.infolist():
                    source = site / entry.filename if entry.filename != note.name else note
                    self.assertEqual(packed.read(entry), source.read_bytes())
            # In Russian, then in English, each saying how to serve the folder.
            russian, english = note.read_text(encoding="utf-8").split("\n\n\n")
            for said in ("file://", "scripts/serve-site", "python3 -m http.server", "Accept-Encoding",
                         "application/wasm"):
                self.assertIn(said, russian)
                self.assertIn(said, english)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--bin", type=pathlib.Path, required=True)
    parser.add_argument("--cmake", type=pathlib.Path, required=True)
    parser.add_argument("--pictures", type=pathlib.Path)
    ARGS, rest = parser.parse_known_args()
    if not (ARGS.bin / "tarvela-battles-cli").is_file():
        sys.exit(f"site_test: {ARGS.bin / 'tarvela-battles-cli'} is missing: build the desktop's Release first")
    SERVER = load_server()
    unittest.main(argv=[sys.argv[0], *rest])
