#!/usr/bin/env python3
"""The odds window's workers and the warning boxes in the page, in headless
Chromium, as a browser with many cores, a browser that fails a worker and a
user who stops and closes runs or reads many warnings would find them.

workers_test.py --site SITE --bin DESKTOP_BIN --pictures FOLDER

Each worker the page starts is counted by a wrapper of the page's Worker,
put in before the page's own scripts run, which can also hand one worker a
script the server refuses or one whose module cannot start; the workers
still alive are those Chromium lists as targets. The page's helpers and
the command line's figures come from page_test.py.
"""
import argparse
import functools
import http
import http.server
import pathlib
import sys
import threading
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import page_test  # noqa: E402

ARGS = None

# The most workers the page starts for a run, whatever the cores reported;
# the exact solve has one more.
MOST_WORKERS = 32

# Counts the workers the page starts; a worker whose number is in
# `workerTest.spoil` is started on the script named there instead, and one
# marked "dies" is ended after its first tally as the browser ends a worker
# that died, with an error event.
WRAPPER = """
(() => {
  const Real = self.Worker;
  if (!Real) return;
  const test = self.workerTest = {started: 0, spoil: {}};
  self.Worker = class extends Real {
    constructor(url, options) {
      const number = test.started++;
      const spoilt = test.spoil[number];
      super(spoilt && spoilt !== "dies" ? spoilt : url, options);
      if (spoilt !== "dies") return;
      const heard = event => {
        if (event.data.kind !== "tally" || event.data.done) return;
        this.removeEventListener("message", heard);
        Real.prototype.terminate.call(this);
        setTimeout(() => this.dispatchEvent(new ErrorEvent("error", {message: "the worker died"})), 0);
      };
      this.addEventListener("message", heard);
    }
  };
})();
"""

# The teams of the slow runs: seven a side, too many for the exact solve,
# whose worker therefore ends at once, and slow enough that each worker's
# stretch of a long run lasts seconds.
SLOW_TEAMS = ("a=А:маг:ВК&a=Б:боец:1&a=В:вампир:3&a=Г:маг:4&a=Д:боец:5&a=Е:вампир:6&a=Ж:маг:7"
              "&d=З:вампир:1&d=И:маг:2&d=К:боец:2&d=Л:вампир:4&d=М:маг:5&d=Н:боец:6&d=О:вампир:7")


class Handler(page_test.load_server().Handler):
    """The site, and two scripts beside it that a spoilt worker is given: one
    the server refuses, and the worker's own script renamed to look for a
    module the server refuses, so that its module cannot start."""

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path in ("/spoilt-worker.js", "/spoilt-module.wasm"):
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
        elif path == "/spoilt-module.js":
            [script] = pathlib.Path(self.directory).glob("tarvela-odds-worker.*.js")
            body = script.read_bytes().replace(script.stem.encode() + b".wasm", b"spoilt-module.wasm")
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", "text/javascript; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        else:
            super().do_GET()


class WorkersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        server = page_test.load_server()
        handler = functools.partial(Handler, directory=str(ARGS.site), csp=server.policy(ARGS.site))
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.driver = page_test.chromium("--window-size=1280,900", "--force-device-scale-factor=1")
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WRAPPER})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()

    def tearDown(self):
        # No script of the page's failed, and nothing was refused by its
        # policy; the spoilt scripts' refusals are the test's own.
        problems = [entry["message"] for entry in self.driver.get_log("browser")
                    if entry["level"] == "SEVERE" and "spoilt-" not in entry["message"]]
        self.assertEqual(problems, [])

    open = page_test.PageTest.open
    control = page_test.PageTest.control
    replace = page_test.PageTest.replace
    value = page_test.PageTest.value
    boxes = page_test.PageTest.boxes
    choose = page_test.PageTest.choose
    tab = page_test.PageTest.tab
    ODDS_TEAMS = page_test.PageTest.ODDS_TEAMS
    odds_window = page_test.PageTest.odds_window
    start_odds = page_test.PageTest.start_odds
    status = page_test.PageTest.status
    odds_done = page_test.PageTest.odds_done
    cli_odds = page_test.PageTest.cli_odds
    played = page_test.PageTest.played

    def started(self):
        return self.driver.execute_script("return workerTest.started")

    def alive(self):
        """The page's workers that Chromium still runs, ended ones that linger too."""
        targets = self.driver.execute_cdp_cmd("Target.getTargets", {})["targetInfos"]
        return sum(target["type"] == "worker" for target in targets)

    def none_alive(self, within):
        end = time.monotonic() + within
        while self.alive() and time.monotonic() < end:
            time.sleep(0.02)
        return self.alive()

    def equals_the_command_lines(self, battles, exact_beside=True):
        report = self.odds_done()
        self.assertTrue(self.status().startswith("Готово"), self.status())
        estimate, *beside = report.split("\nТочно, без розыгрыша")
        self.assertEqual(estimate, self.cli_odds("--odds", str(battles), "--seed", "7"))
        self.assertEqual(len(beside), 1 if exact_beside else 0, report)
        self.assertEqual(self.played(), [[0, battles - 1]])

    # --- The cases -------------------------------------------------------

    def test_many_cores_start_no_more_workers_than_help(self):
        self.odds_window(160)
        self.start_odds(2000, 7)
        self.equals_the_command_lines(2000)
        # The run's workers and the exact solve's.
        self.assertEqual(self.started(), MOST_WORKERS + 1)
        self.assertEqual(self.none_alive(1.0), 0)
        print(f"workers started on a 160-core report: {self.started()}", file=sys.stderr)

    def test_a_worker_that_fails_is_noticed_and_its_stretch_played_by_another(self):
        # Four odds workers (numbers 0 to 3) and the exact solve's (4).
        cases = [
            ("its script refused", 2000, {1: "spoilt-worker.js"}, True),
            ("its module unable to start", 2000, {2: "spoilt-module.js"}, True),
            ("two of them", 2000, {0: "spoilt-module.js", 3: "spoilt-worker.js"}, True),
            ("dead halfway through its stretch", 2000000, {1: "dies"}, True),
            ("the exact solve's: the estimate stands alone", 2000, {4: "spoilt-module.js"}, False),
        ]
        for name, battles, spoil, exact_beside in cases:
            with self.subTest(worker=name):
                self.odds_window(4)
                self.driver.execute_script("workerTest.spoil = arguments[0]",
                                           {str(k): v for k, v in spoil.items()})
                self.start_odds(battles, 7)
                self.equals_the_command_lines(battles, exact_beside)
                self.assertEqual(self.started(), 5)
                self.assertEqual(self.none_alive(1.0), 0)

    def test_a_run_whose_every_worker_fails_says_so_in_the_windows_words(self):
        # The browser names no cause for a script it could not load; for a
        # module that could not start it does, after ours.
        for script, cause in (("spoilt-worker.js", ""), ("spoilt-module.js", " (CompileError: ")):
            with self.subTest(script=script):
                self.odds_window(3)
                self.driver.execute_script(
                    "workerTest.spoil = {0: arguments[0], 1: arguments[0], 2: arguments[0]}", script)
                self.start_odds(2000, 7)
                WebDriverWait(self.driver, 30).until(lambda d: self.boxes())
                [(caption, text)] = self.boxes()
                self.assertEqual(caption, "Шансы на победу")
                self.assertTrue(text.startswith(
                    "Не удалось запустить расчёт в фоне: браузер не загрузил или не выполнил его "
                    "сценарий; обновите страницу" + cause), text)
                self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()
                self.assertTrue(self.control("Начать расчёт").is_enabled())
                self.assertEqual(self.value("Отчёт о шансах"), "")
                self.assertEqual(self.none_alive(1.0), 0)

    def test_a_stopped_or_closed_runs_workers_end_at_once(self):
        def stop():
            self.control("Остановить расчёт").click()

        def close():
            self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-dialog[open]").send_keys(Keys.ESCAPE)

        def starting():
            pass

        def playing():
            WebDriverWait(self.driver, 30).until(lambda d: d.execute_script(
                "return document.querySelector('[aria-label=\"Ход расчёта\"]').value") > 0)

        # Each worker's stretch lasts seconds, and a worker busy with it that
        # the browser did not end at once would go on for up to two.
        for when, end in ((starting, stop), (starting, close), (playing, stop), (playing, close)):
            with self.subTest(when=when.__name__, end=end.__name__):
                self.open("#" + SLOW_TEAMS)
                self.driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride",
                                            {"hardwareConcurrency": 8})
                self.choose("Битва", "Шансы на победу…")
                self.start_odds(10000000, 7)
                when()
                end()
                self.assertEqual(self.none_alive(0.5), 0)
                self.assertEqual(self.started(), 9)

    def test_warnings_closed_leave_nothing_behind(self):
        self.open()
        self.replace("Уровень атакующего", "9")

        def nodes():
            self.driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            return self.driver.execute_cdp_cmd("Memory.getDOMCounters", {})["nodes"]

        # One warning shown and closed, as each of the rest will be.
        self.control("Добавить атакующего").click()
        [(_, text)] = self.boxes()
        self.assertIn("9", text)
        self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()
        before = nodes()
        # 2000 more, each closed by its OK, each waited for as a user would.
        self.driver.set_script_timeout(120)
        begun = time.monotonic()
        closed = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const add = document.querySelector('[aria-label="Добавить атакующего"]');
            let closed = 0;
            const next = () => {
              if (closed === 2000) return done(closed);
              add.click();
              const box = document.querySelector("dialog.tk-box[open]");
              if (!box) return done(closed);
              box.addEventListener("close", () => setTimeout(next, 0), {once: true});
              box.querySelector(".tk-box-ok").click();
              ++closed;
            };
            next();""")
        self.assertEqual(closed, 2000)
        after = nodes()
        self.assertEqual(self.boxes(), [])
        self.assertEqual(self.driver.execute_script(
            "return document.querySelectorAll('dialog.tk-box').length"), 0)
        self.assertLessEqual(after, before + 20, (before, after))
        print(f"DOM nodes: {before} after one warning, {after} after 2000 more "
              f"({time.monotonic() - begun:.1f} s)", file=sys.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--bin", type=pathlib.Path, required=True)
    parser.add_argument("--pictures", type=pathlib.Path, required=True)
    ARGS, rest = parser.parse_known_args()
    page_test.ARGS = ARGS
    for program in ("tarvela-battles", "tarvela-battles-cli"):
        if not (ARGS.bin / program).is_file():
            sys.exit(f"workers_test: {ARGS.bin / program} is missing: build the desktop's Release first")
    unittest.main(argv=[sys.argv[0], *rest])
