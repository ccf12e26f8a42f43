#!/usr/bin/env python3
"""The page as a site, in headless Chromium: installable, working offline
after a first visit, replaced whole by a new build, and opening a roster
file dropped on it.

site_test.py --site SITE --bin DESKTOP_BIN --cmake CMAKE

Each case serves a copy of the site of its own (a port, and so an origin,
of its own too), so that a case may change the site or stop its server.
"""
import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import zipfile

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# The shared helpers are read from the source folder, which the tests leave as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from page_test import load_server  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
ARGS = None


SERVER = None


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
        self.start()

    def start(self):
        self.server = SERVER.serve(self.path, self.port)
        self.port = self.server.server_port

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def url(self, fragment=""):
        return f"http://127.0.0.1:{self.port}/index.html{fragment}"

    def rebuild(self, name, extra):
        """The site as a build that changed one file writes it."""
        with open(self.path / name, "ab") as f:
            f.write(extra)
        subprocess.run([str(ARGS.cmake), f"-DSITE={self.path}",
                        f"-DTEMPLATE={ROOT / 'src/toolkit/web/page/service-worker.js.in'}",
                        "-P", str(ROOT / "src/toolkit/web/site_worker.cmake")], check=True)

    def cache_name(self):
        worker = (self.path / "service-worker.js").read_text(encoding="utf-8")
        version = worker.split('const CACHE = PREFIX + "', 1)[1].split('"', 1)[0]
        return "site-" + version


class SiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        options = webdriver.ChromeOptions()
        for argument in ("--headless=new", "--disable-gpu", "--window-size=1000,760",
                         "--force-device-scale-factor=1"):
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.driver = webdriver.Chrome(options=options)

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
        files = sorted(p.name for p in self.site.path.iterdir() if p.name != "service-worker.js")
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
        self.open("#seed=42")
        self.assertEqual(self.run_async(
            "return (await navigator.serviceWorker.getRegistrations()).length;"), 0)
        self.assertEqual(self.boxes(), [])
        # Only the browser's own line of the missing file; no script failed.
        said = [entry["message"] for entry in self.driver.get_log("browser")
                if entry["level"] == "SEVERE"]
        self.assertTrue(all(line.startswith("network - ") for line in said), said)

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
            with zipfile.ZipFile(zips[0]) as packed:
                self.assertEqual(packed.namelist(), sorted(p.name for p in site.iterdir()))
                for entry in packed.infolist():
                    self.assertEqual(packed.read(entry), (site / entry.filename).read_bytes())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--bin", type=pathlib.Path, required=True)
    parser.add_argument("--cmake", type=pathlib.Path, required=True)
    ARGS, rest = parser.parse_known_args()
    if not (ARGS.bin / "tarvela-battles-cli").is_file():
        sys.exit(f"site_test: {ARGS.bin / 'tarvela-battles-cli'} is missing: build the desktop's Release first")
    SERVER = load_server()
    unittest.main(argv=[sys.argv[0], *rest])
