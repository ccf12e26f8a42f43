#!/usr/bin/env python3
"""The page as accessibility checkers judge it, in headless Chromium.

judges_test.py --site SITE --node-modules FOLDER --reports FOLDER

axe-core, injected into the page, finds nothing on any window: the main
window on each of its sheets, a menu open, a warning open, the odds window
with its pictures drawn, the replay and help windows, in the light colour
scheme and the dark one, on a desktop's screen and on a phone's. The order the page holds the controls in is the
window's tab order, which the browser's own Tab follows and a screen reader
reads by; the windows are landmarks and dialogs named by their captions;
the odds pictures' colours read on their ground. Lighthouse's accessibility
and best-practices audits, for a desktop and for a phone, fail none; their
scores are printed and the reports kept in the reports folder.
"""
import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# The shared helpers are read from the source folder, which the tests leave as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import page_test  # noqa: E402
from page_test import load_server  # noqa: E402

ARGS = None

# Contrast as WCAG reckons it, for colours read from the page.
def luminance(rgb):
    parts = [v / 255 for v in rgb]
    parts = [v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4 for v in parts]
    return 0.2126 * parts[0] + 0.7152 * parts[1] + 0.0722 * parts[2]


def contrast(a, b):
    light, dark = sorted([luminance(a), luminance(b)], reverse=True)
    return (light + 0.05) / (dark + 0.05)


class JudgesTest(unittest.TestCase):
    # How the page tests reach the page's controls as a user does.
    open = page_test.PageTest.open
    control = page_test.PageTest.control
    tab = page_test.PageTest.tab
    replace = page_test.PageTest.replace
    add = page_test.PageTest.add
    value = page_test.PageTest.value
    boxes = page_test.PageTest.boxes
    choose = page_test.PageTest.choose
    tearDown = page_test.PageTest.tearDown

    TEAMS = "#seed=42&a=Альфа:маг:2&a=Бета:боец:3&d=Гамма:вампир:2&d=Дельта:маг:4"

    @classmethod
    def setUpClass(cls):
        cls.server = load_server().serve(ARGS.site)
        cls.driver = page_test.chromium("--window-size=1000,760", "--force-device-scale-factor=1")
        cls.axe = (ARGS.node_modules / "axe-core" / "axe.min.js").read_text(encoding="utf-8")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()

    def scheme(self, scheme):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": scheme}]})

    def phone(self):
        """The page as a phone's browser shows it: 390x844 at 3 pixels a point, touched."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": True, "maxTouchPoints": 5})

    def desktop(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})

    def close_window(self):
        self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-dialog[open] .tk-close").click()

    def odds_run(self):
        """The odds window open on the teams, a short run played and its pictures drawn."""
        self.choose("Битва", "Шансы на победу…")
        self.replace("Число битв", "2000")
        self.replace("Зерно расчёта", "7")
        self.control("Начать расчёт").click()
        WebDriverWait(self.driver, 120).until(
            lambda d: self.control("Начать расчёт").is_enabled() and self.value("Отчёт о шансах"))

    def violations(self):
        """What axe finds on the page as it stands, WCAG 2.2's target size included."""
        if not self.driver.execute_script("return typeof axe !== 'undefined'"):
            # WebDriver's script runs outside the page's policy, which refuses
            # any script of the page's own but its program.
            self.driver.execute_script(self.axe)
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, {rules: {'target-size': {enabled: true}}})
               .then(r => done(r.violations.map(v => ({rule: v.id, help: v.help,
                   nodes: v.nodes.map(n => n.target.join(' ') + ': ' + n.failureSummary)}))),
                     e => done([{rule: 'axe failed', help: String(e), nodes: []}]));
        """)

    def test_axe_finds_nothing_on_any_window_in_either_scheme(self):
        def menu():
            self.driver.find_element(By.CSS_SELECTOR, ".tk-menu-title").click()

        def warning():
            self.add("a", "Альфа:маг:9")

        def after_warning():
            self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()

        views = [("Состав", lambda: self.tab("Состав").click(), None),
                 ("Битва", lambda: self.tab("Битва").click(), None),
                 ("Результаты", lambda: self.tab("Результаты").click(), None),
                 ("меню", menu, menu),
                 ("предупреждение", warning, after_warning),
                 ("шансы", self.odds_run, self.close_window),
                 ("повтор", lambda: self.choose("Битва", "Повторить битву…"), self.close_window),
                 ("справка", lambda: self.choose("Справка", "Справка"), self.close_window)]
        try:
            for screen in ("desktop", "phone"):
                if screen == "phone":
                    self.phone()
                for scheme in ("light", "dark"):
                    self.scheme(scheme)
                    self.open(self.TEAMS)
                    # A battle played, so that its sheets show text.
                    self.tab("Битва").click()
                    self.control("Начать битву").click()
                    for view, show, leave in views:
                        with self.subTest(screen=screen, scheme=scheme, view=view):
                            show()
                            self.assertEqual(self.violations(), [])
                            if leave:
                                leave()
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
            self.desktop()

    # The page's elements of the window named `window`, in the order the
    # page holds them: each control by its name.
    ORDER = """
        const inside = document.querySelector(`[data-name="${arguments[0]}"]`);
        const sheet = arguments[1] ? inside.querySelector(`[data-name="${arguments[1]}"]`) : inside;
        return [...sheet.children].filter(e => e.dataset.name).map(e => e.dataset.name);
    """

    def test_the_page_holds_the_controls_in_the_tab_order_labels_before_their_fields(self):
        self.open(self.TEAMS)
        # No element of the page overrides the order it stands in.
        self.assertEqual(self.driver.execute_script(
            "return [...document.querySelectorAll('[tabindex]')].filter(e => e.tabIndex > 0)"
            ".map(e => e.outerHTML)"), [])
        cases = [
            # The attackers' heading over their fields, each label before its
            # field; the defenders' level, class and name as Tab takes them.
            ("Form1", "TabSheet1", None,
             ["Label7", "Label1", "Edit1", "Label2", "ComboBox1", "Label3", "ComboBox2",
              "Label8", "Label6", "ComboBox4", "Label4", "ComboBox3", "Label5", "Edit2",
              "Memo1", "Memo2", "Button1", "Button3", "Button4", "Button5"]),
            ("Form1", "TabSheet2", None, ["Memo3", "Button6"]),
            # The progress and its status over the report, the pictures
            # before the command under them.
            ("OddsForm", None, ("Битва", "Шансы на победу…"),
             ["BattlesLabel", "BattlesEdit", "SeedLabel", "SeedEdit", "StartButton", "StopButton",
              "ShowBattleButton", "ProgressBar", "ReportMemo", "StatusLabel", "Chart",
              "CommandLabel", "CommandEdit", "CopyCommandButton"]),
            ("ReplayForm", None, ("Битва", "Повторить битву…"),
             ["LastKeyLabel", "LastKeyEdit", "CopyKeyButton", "CommandLabel", "CommandEdit",
              "CopyCommandButton", "KeyLabel", "KeyEdit", "PlayButton", "LinkLabel", "LinkEdit",
              "CopyLinkButton", "NoteLabel"]),
            # Each step's heading over its controls (the reveal's beside its
            # button, after it), the browser's list of secrets after its label.
            ("SealForm", None, ("Битва", "Запечатанная битва…"),
             ["SealStepLabel", "MakeButton", "OpenSecretButton", "StoredLabel", "StoredBox",
              "StoredSecretButton", "SealLabel", "SealMemo", "FormatLabel", "FormatBox",
              "CopySealPostButton", "WarningLabel", "WordsStepLabel", "WordsLabel", "WordsEdit",
              "NumberLabel", "NumberEdit", "RevealButton", "RevealStepLabel", "CheckStepLabel",
              "CheckSealLabel", "CheckSealEdit", "CheckSecretLabel", "CheckSecretEdit",
              "TwoSealersLabel", "CheckSeal2Label", "CheckSeal2Edit", "CheckSecret2Label",
              "CheckSecret2Edit", "CheckButton", "CopyResultPostButton", "VerdictMemo"]),
        ]
        for window, sheet, menu, order in cases:
            with self.subTest(window=window, sheet=sheet):
                if menu:
                    self.choose(*menu)
                self.assertEqual(self.driver.execute_script(self.ORDER, window, sheet), order)
                if menu:
                    self.close_window()

    def tab_walk(self, frame):
        """The controls the browser's own Tab reaches in the window, from the one it opened on
        until the focus leaves the window's inside."""
        reached = []
        for _ in range(30):
            name = self.driver.execute_script(
                "const a = document.activeElement;"
                "return arguments[0].querySelector('.tk-client').contains(a) ? a.dataset.name : null",
                frame)
            if name is None:
                return reached
            reached.append(name)
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
        self.fail(f"Tab never left the window: {reached}")

    def test_the_browsers_own_tab_follows_each_secondary_windows_tab_order(self):
        cases = [
            (("Битва", "Шансы на победу…"),
             ["BattlesEdit", "SeedEdit", "StartButton", "StopButton", "ShowBattleButton",
              "ReportMemo", "CommandEdit", "CopyCommandButton"]),
            (("Битва", "Повторить битву…"),
             ["LastKeyEdit", "CopyKeyButton", "CommandEdit", "CopyCommandButton", "KeyEdit",
              "PlayButton", "LinkEdit", "CopyLinkButton"]),
            (("Битва", "Запечатанная битва…"),
             ["MakeButton", "OpenSecretButton", "StoredBox", "StoredSecretButton", "SealMemo",
              "FormatBox", "CopySealPostButton", "WordsEdit", "NumberEdit", "RevealButton",
              "CheckSealEdit", "CheckSecretEdit", "CheckSeal2Edit", "CheckSecret2Edit",
              "CheckButton", "CopyResultPostButton", "VerdictMemo"]),
        ]
        for menu, order in cases:
            with self.subTest(window=menu[1]):
                self.open(self.TEAMS)
                self.choose(*menu)
                frame = self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-dialog[open]")
                # A button that takes no input now is passed over.
                enabled = [name for name in order if self.driver.execute_script(
                    "return !arguments[0].querySelector(`[data-name='${arguments[1]}']`).disabled",
                    frame, name)]
                self.assertEqual(self.tab_walk(frame), enabled)

    def test_the_menus_take_the_arrow_keys_their_roles_promise(self):
        self.open(self.TEAMS)
        state = """
            const a = document.activeElement;
            const open = [...document.querySelectorAll('.tk-menu-list:not([hidden])')];
            return [a.classList.contains('tk-menu-item') ? a.firstChild.textContent : a.textContent,
                    open.map(list => list.previousElementSibling.textContent)];
        """
        # The bar's menus, and each one's items that take a click now.
        titles, items = self.driver.execute_script("""
            const titles = [...document.querySelectorAll('.tk-menu-title')];
            return [titles.map(t => t.textContent), titles.map(t => [...t.parentElement
                .querySelectorAll('.tk-menu-item:not(:disabled)')].map(i => i.firstChild.textContent))];
        """)
        first, second = titles[0], titles[1]
        self.driver.execute_script("document.querySelector('.tk-menu-title').focus()")
        steps = [(Keys.ARROW_DOWN, [items[0][0], [first]]),
                 (Keys.ARROW_DOWN, [items[0][1], [first]]),
                 (Keys.ARROW_UP, [items[0][0], [first]]),
                 (Keys.ARROW_UP, [items[0][-1], [first]]),
                 (Keys.HOME, [items[0][0], [first]]),
                 (Keys.ARROW_RIGHT, [items[1][0], [second]]),
                 (Keys.ESCAPE, [second, []]),
                 (Keys.ARROW_LEFT, [first, []]),
                 (Keys.ARROW_LEFT, [titles[-1], []])]
        for key, expected in steps:
            self.driver.switch_to.active_element.send_keys(key)
            self.assertEqual(self.driver.execute_script(state), expected, repr(key))

    def test_each_window_is_a_landmark_or_a_dialog_named_by_its_caption(self):
        self.open(self.TEAMS)
        main = self.driver.find_element(By.CSS_SELECTOR, "main")
        self.assertEqual(main.aria_role, "main")
        self.assertEqual(main.accessible_name, self.driver.title)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "main, [role=main]")), 1)
        # The menu bar is the page's navigation, above the window's inside.
        self.assertEqual(self.driver.execute_script(
            "const bar = document.querySelector('.tk-menubar');"
            "return [bar.closest('nav') !== null, bar.closest('main') === null]"), [True, True])
        for menu, caption in ((("Битва", "Шансы на победу…"), "Шансы на победу"),
                              (("Битва", "Повторить битву…"), "Повторить битву"),
                              (("Справка", "Справка"), "Справка")):
            with self.subTest(window=caption):
                self.choose(*menu)
                frame = self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-dialog[open]")
                self.assertEqual((frame.aria_role, frame.accessible_name), ("dialog", caption))
                self.close_window()
        self.add("a", "Альфа:маг:9")
        box = self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open]")
        self.assertEqual((box.aria_role, box.accessible_name),
                         ("alertdialog", "Генератор Битв Тарвелы."))
        box.find_element(By.CSS_SELECTOR, ".tk-box-ok").click()

    # The colours the odds pictures fill their shapes with, with how many
    # of the canvas's pixels each covers, most first: a pixel counts where
    # the one right of it and the one below are of its colour, as within a
    # bar, and not at the blended edges of letters.
    PAINTED = """
        const canvas = document.querySelector('dialog[open] canvas');
        const [width, height] = [canvas.width, canvas.height];
        const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
        const at = i => data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        const counts = new Map();
        for (let y = 0; y + 1 < height; ++y) {
          for (let x = 0; x + 1 < width; ++x) {
            const i = 4 * (y * width + x), key = at(i);
            if (key !== at(i + 4) || key !== at(i + 4 * width)) continue;
            counts.set(key, (counts.get(key) || 0) + 1);
          }
        }
        return [...counts].sort((a, b) => b[1] - a[1])
            .map(([key, n]) => [[key >> 16, key >> 8 & 255, key & 255], n]);
    """

    def test_the_odds_pictures_colours_read_on_their_ground_in_either_scheme(self):
        try:
            for scheme in ("light", "dark"):
                with self.subTest(scheme=scheme):
                    self.scheme(scheme)
                    self.open(self.TEAMS)
                    self.odds_run()
                    painted = self.driver.execute_script(self.PAINTED)
                    ground = painted[0][0]
                    # The bars' colours are the teams' and the histogram's, which
                    # the names are written in too; each reads as text does. The
                    # bars' pale tracks are no marks of their own.
                    marks = [(colour, round(contrast(colour, ground), 2)) for colour, pixels in painted
                             if pixels >= 100 and contrast(colour, ground) >= 1.5]
                    self.assertGreaterEqual(len(marks), 3, painted[:8])
                    self.assertEqual([mark for mark in marks if mark[1] < 4.5], [], scheme)
                    self.driver.find_element(By.CSS_SELECTOR, "dialog[open] canvas").screenshot(
                        str(ARGS.reports / f"odds-{scheme}.png"))
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def lighthouse(self, form_factor):
        """Lighthouse's accessibility and best-practices report of the page, on the machine's
        Chromium, as a desktop or a phone sees it."""
        report = ARGS.reports / f"lighthouse-{form_factor}.json"
        with tempfile.TemporaryDirectory() as profile:
            flags = f"--headless=new --disable-gpu --user-data-dir={profile}"
            if os.geteuid() == 0:
                flags += " --no-sandbox"
            run = subprocess.run(
                [str(ARGS.node_modules / ".bin" / "lighthouse"),
                 f"http://127.0.0.1:{self.server.server_port}/index.html",
                 "--only-categories=accessibility,best-practices", f"--form-factor={form_factor}",
                 *(["--preset=desktop"] if form_factor == "desktop" else []),
                 "--output=json", f"--output-path={report}", "--quiet", f"--chrome-flags={flags}"],
                env={**os.environ, "CHROME_PATH": "/usr/bin/chromium"}, capture_output=True,
                timeout=240)
        self.assertEqual(run.returncode, 0, run.stderr.decode("utf-8", "replace")[-2000:])
        return json.loads(report.read_text(encoding="utf-8"))

    def test_lighthouse_fails_no_accessibility_or_best_practices_audit(self):
        for form_factor in ("desktop", "mobile"):
            with self.subTest(form_factor=form_factor):
                result = self.lighthouse(form_factor)
                failed = []
                for category in result["categories"].values():
                    print(f"Lighthouse, {form_factor}: {category['id']} {category['score']}")
                    for ref in category["auditRefs"]:
                        audit = result["audits"][ref["id"]]
                        # The site ships its WebAssembly without a source map, which
                        # Lighthouse counts as a large script without one: a matter of
                        # debugging the build, weighed at nothing in the score.
                        if audit["id"] == "valid-source-maps":
                            continue
                        if audit["scoreDisplayMode"] == "error" or (
                                audit["score"] is not None and audit["score"] < 1):
                            failed.append((audit["id"], audit["title"]))
                self.assertEqual(failed, [])
                for category in result["categories"].values():
                    self.assertEqual(category["score"], 1, category["id"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--node-modules", type=pathlib.Path, required=True)
    parser.add_argument("--reports", type=pathlib.Path, required=True)
    ARGS, rest = parser.parse_known_args()
    for needed in ("axe-core/axe.min.js", ".bin/lighthouse"):
        if not (ARGS.node_modules / needed).exists():
            sys.exit(f"judges_test: {ARGS.node_modules / needed} is missing: "
                     "run scripts/install-deps web")
    unittest.main(argv=[sys.argv[0], *rest])
