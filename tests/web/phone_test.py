#!/usr/bin/env python3
"""The page on a phone: Chromium's mobile emulation, as a phone's browser
reports itself (a phone's screen and user agent, touch, three device pixels
to the page's one).

phone_test.py --site SITE --bin DESKTOP_BIN --pictures FOLDER

At each screen, upright and turned, every window and what opens over it
stands inside the screen, reads (text of 12 px and more, 16 px in the
fields) and takes a finger (targets 44 px tall and more); a battle entered
and played by taps alone equals the command line's; turning the phone and
back leaves the page as it was. On a desktop the window keeps its designed
layout, and the browser's zoom enlarges it.
"""
import argparse
import json
import pathlib
import re
import subprocess
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# The shared helpers are read from the source folder, which the tests leave as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import page_test  # noqa: E402
from page_test import chromium, load_server  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
ARGS = None

PHONE = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/156.0.0.0 Mobile Safari/537.36")
SCREENS = [(360, 740), (390, 844), (412, 915)]


def cli(*arguments):
    run = subprocess.run([str(ARGS.bin / "tarvela-battles-cli"), *arguments],
                         capture_output=True, timeout=60)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


# What a person sees of the page: for each control shown, where it is
# drawn, and for each text its size as drawn on the screen (its font's
# size times the scale it is drawn at and the page's zoom); what is there
# for screen readers alone is not drawn. A control of a
# sheet that scrolls counts as in the screen where the sheet's scrolling
# brings it into the screen's width.
MEASURE = """
    const view = visualViewport, zoom = view.scale;
    const width = view.width * zoom, height = view.height * zoom;
    const shown = e => e.checkVisibility({visibilityProperty: true}) &&
        getComputedStyle(e).clipPath === 'none' &&
        e.getBoundingClientRect().width > 1 && e.getBoundingClientRect().height > 1;
    const scale = e => (e.currentCSSZoom || 1) * zoom;
    const name = e => (e.getAttribute('aria-label') || e.textContent || e.value || e.tagName).trim().slice(0, 30);
    const out = [], small = [], fields = [], targets = [];
    let text = Infinity, field = Infinity, target = Infinity;
    const roots = [...document.querySelectorAll('.tk-window:not([hidden]), dialog[open]')];
    for (const root of roots) {
      for (const e of root.querySelectorAll('*')) {
        if (!shown(e)) continue;
        const r = e.getBoundingClientRect();
        const control = e.matches('input, textarea, button, canvas, progress, label, [role=tab]');
        if (control && (r.left * zoom < -0.5 || r.right * zoom > width + 0.5))
          out.push([name(e), Math.round(r.left), Math.round(r.right)]);
        const own = [...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim());
        const size = parseFloat(getComputedStyle(e).fontSize) * scale(e);
        if (e.matches('input, textarea')) {
          field = Math.min(field, size);
          if (size < 15.99) fields.push([name(e), size]);
        }
        if (own || e.matches('input, textarea')) {
          text = Math.min(text, size);
          if (size < 11.99) small.push([name(e), size]);
        }
        if (e.matches('input:not([readonly]), textarea:not([readonly]), button, [role=tab], [role=menuitem]')) {
          const tall = r.height * zoom;
          target = Math.min(target, tall);
          if (tall < 43.99) targets.push([name(e), tall]);
        }
      }
    }
    const page = document.documentElement;
    return {out, small, fields, targets, text, field, target, width, height, zoom,
            overflow: page.scrollWidth > page.clientWidth};
"""


class PhoneTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = load_server().serve(ARGS.site)
        cls.driver = chromium()
        cls.desktop_agent = cls.driver.execute_script("return navigator.userAgent")
        cls.figures = {}

    # The page is opened, its controls and tabs found, and its console read
    # at each case's end as the page's own test does (taken by the module's
    # name, so that its cases are not run here too).
    open = page_test.PageTest.open
    control = page_test.PageTest.control
    tab = page_test.PageTest.tab
    tearDown = page_test.PageTest.tearDown
    value = page_test.PageTest.value
    pick = page_test.PageTest.pick

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        (ARGS.pictures / "phone-figures.json").write_text(
            json.dumps(cls.figures, indent=1, ensure_ascii=False), encoding="utf-8")

    def screen(self, width, height, mobile=True, ratio=3):
        """The phone held at that size; turned, width and height change places."""
        landscape = width > height
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile,
            "screenOrientation": {"type": "landscapePrimary" if landscape else "portraitPrimary",
                                  "angle": 90 if landscape else 0}})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                    {"enabled": mobile, "maxTouchPoints": 5 if mobile else 1})
        self.driver.execute_cdp_cmd("Emulation.setUserAgentOverride",
                                    {"userAgent": PHONE if mobile else self.desktop_agent})

    def measure(self):
        return self.driver.execute_script(MEASURE)

    def tap(self, element):
        """A finger's tap at the middle of the element, scrolled into sight first as a
        person's swipe brings it; the tap lands on the element itself."""
        x, y, hit = self.driver.execute_script("""
            const e = arguments[0];
            e.scrollIntoView({block: 'center', inline: 'nearest'});
            const r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
            return [x, y, e.contains(document.elementFromPoint(x, y))];""", element)
        self.assertTrue(hit, element.get_attribute("outerHTML")[:120])
        for kind in ("touchStart", "touchEnd"):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": kind, "touchPoints": [] if kind == "touchEnd" else [{"x": x, "y": y}]})

    def type_into(self, name, text):
        field = self.control(name)
        self.tap(field)
        self.assertEqual(self.driver.switch_to.active_element, field)
        self.driver.execute_script("arguments[0].select()", field)
        field.send_keys(text)

    def menu(self, caption):
        for title in self.driver.find_elements(By.CSS_SELECTOR, ".tk-menu-title"):
            if title.text == caption:
                return title
        self.fail(f"no menu «{caption}»")

    def item(self, caption):
        for entry in self.driver.find_elements(
                By.CSS_SELECTOR, ".tk-menu-list:not([hidden]) .tk-menu-item"):
            if entry.text.split("\n")[0] == caption:
                return entry
        self.fail(f"no item «{caption}»")

    def choose(self, menu, item):
        self.tap(self.menu(menu))
        self.tap(self.item(item))

    def add(self, side, fighter):
        name, klass, level = fighter.rsplit(":", 2)
        who = "атакующего" if side == "a" else "защищающегося"
        self.type_into(f"Имя {who}", name)
        self.type_into(f"Класс {who}", klass)
        self.type_into(f"Уровень {who}", level)
        self.tap(self.control(f"Добавить {who}"))

    def check_fits(self, where):
        """Everything shown stands inside the screen, reads and takes a finger."""
        seen = self.measure()
        self.assertEqual(seen["out"], [], where)
        self.assertFalse(seen["overflow"], where)
        self.assertEqual(seen["small"], [], where)
        self.assertEqual(seen["fields"], [], where)
        self.assertEqual(seen["targets"], [], where)
        # The page is never left zoomed in or out.
        self.assertAlmostEqual(seen["zoom"], 1, delta=0.01, msg=where)
        figures = self.figures.setdefault(where.split(",")[0], {"text": 99, "field": 99,
                                                                 "target": 999})
        for key in ("text", "field", "target"):
            figures[key] = round(min(figures[key], seen[key]), 1)
        return seen

    def boxes_inside(self, where):
        """A box's frame and its OK inside the part of the screen in sight."""
        place = self.driver.execute_script("""
            const box = document.querySelector('dialog.tk-box[open]').getBoundingClientRect();
            const ok = document.querySelector('dialog.tk-box[open] .tk-box-ok').getBoundingClientRect();
            return [box.left, box.top, box.right, box.bottom, ok.bottom,
                    visualViewport.width, visualViewport.height];""")
        left, top, right, bottom, ok, width, height = place
        self.assertTrue(0 <= left and 0 <= top and right <= width + 0.5
                        and bottom <= height + 0.5 and ok <= height, (where, place))

    # Each control of the windows shown, scrolled into sight as a swipe
    # brings it, and then the one a finger at its middle touches; those
    # where the finger lands elsewhere, or that no scrolling brings inside
    # the screen.
    UNREACHABLE = """
        const view = visualViewport, missed = [];
        const roots = [...document.querySelectorAll('dialog[open]')];
        if (!roots.length) roots.push(document.querySelector('.tk-main'));
        for (const root of roots)
          for (const e of root.querySelectorAll('input, textarea, button, canvas, [role=tab]')) {
            if (!e.checkVisibility()) continue;
            e.scrollIntoView({block: 'center', inline: 'nearest'});
            const r = e.getBoundingClientRect(), x = r.left + r.width / 2,
                  y = (Math.max(r.top, 0) + Math.min(r.bottom, view.height)) / 2;
            const hit = document.elementFromPoint(x, y);
            if (x < 0 || x > view.width || y < 0 || y > view.height || !hit || !(e.contains(hit) || hit.contains(e)))
              missed.push(e.getAttribute('aria-label') || e.textContent);
          }
        scrollTo(0, 0);
        for (const root of roots) root.querySelectorAll('.tk-client').forEach(c => c.scrollTop = 0);
        return missed;
    """

    def log_reaches_the_foot(self, where):
        """A page that holds a log stands down to the foot of the screen and no
        further: no band of empty page below it, nothing to scroll to."""
        bottom, height, page = self.driver.execute_script("""
            return [document.querySelector('.tk-main').getBoundingClientRect().bottom,
                    visualViewport.height, document.documentElement.scrollHeight];""")
        self.assertTrue(height - 10 <= bottom <= height and page <= height + 0.5,
                        (where, bottom, height, page))

    RECT = "const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]"

    def sheet_inside(self, where):
        place = self.driver.execute_script("""
            const r = document.querySelector('dialog.tk-dialog[open]').getBoundingClientRect();
            return [r.left, r.top, r.right, r.bottom, visualViewport.width, visualViewport.height];""")
        left, top, right, bottom, width, height = place
        self.assertTrue(-0.5 <= left and -0.5 <= top and right <= width + 0.5
                        and bottom <= height + 0.5, (where, place))
        self.assertEqual(self.driver.execute_script(self.UNREACHABLE), [], where)

    # --- The cases -------------------------------------------------------

    def test_every_window_fits_each_phone_upright_and_turned(self):
        fragment = "#seed=42&a=Альфа:маг:2&a=Бета:боец:3&d=Гамма:вампир:2"
        sizes = SCREENS + [(height, width) for width, height in SCREENS]
        try:
            for width, height in sizes:
                size = f"{width}x{height}"
                with self.subTest(size=size):
                    self.screen(width, height)
                    self.open(fragment)
                    for caption in ("Состав", "Битва", "Результаты"):
                        self.tap(self.tab(caption))
                        self.driver.execute_script("scrollTo(0, 0)")
                        self.check_fits(f"{size}, {caption}")
                        if caption != "Состав":
                            self.log_reaches_the_foot(f"{size}, {caption}")
                        self.assertEqual(self.driver.execute_script(self.UNREACHABLE), [],
                                         f"{size}, {caption}")
                        if width == 390 or (width, height) == (844, 390):
                            self.driver.save_screenshot(
                                str(ARGS.pictures / f"phone-{size}-{caption}.png"))
                    self.tap(self.tab("Состав"))
                    # Each menu open: its items inside the screen, in reach.
                    for caption in ("Файл", "Правка", "Битва", "Справка"):
                        self.tap(self.menu(caption))
                        self.check_fits(f"{size}, меню {caption}")
                        if caption == "Битва" and width == 390:
                            self.driver.save_screenshot(str(ARGS.pictures / f"phone-{size}-menu.png"))
                        self.tap(self.menu(caption))
                    # A warning, its OK in sight.
                    self.add("a", "Дельта:маг:9")
                    self.boxes_inside(f"{size}, warning")
                    self.check_fits(f"{size}, предупреждение")
                    if width == 390:
                        self.driver.save_screenshot(str(ARGS.pictures / f"phone-{size}-warning.png"))
                    self.tap(self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok"))
                    # The secondary windows, each a sheet of the screen's width.
                    for menu, item, name in (("Битва", "Шансы на победу…", "odds"),
                                             ("Битва", "Повторить битву…", "replay"),
                                             ("Битва", "Запечатанная битва…", "seal"),
                                             ("Справка", "Справка", "help")):
                        self.choose(menu, item)
                        self.sheet_inside(f"{size}, {name}")
                        self.check_fits(f"{size}, {name}")
                        if width == 390 or (width, height) == (844, 390):
                            self.driver.save_screenshot(str(ARGS.pictures / f"phone-{size}-{name}.png"))
                        self.tap(self.driver.find_element(By.CSS_SELECTOR, "dialog[open] .tk-close"))
                        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "dialog[open]"), [])
        finally:
            self.screen(390, 844)

    def test_the_seal_window_shows_the_whole_seal_and_names_the_browsers_list(self):
        folder = ARGS.pictures / "phone-seal"
        folder.mkdir(exist_ok=True)
        secret_file = folder / "секрет.tarvela-secret"
        secret_file.unlink(missing_ok=True)
        status, post, err = cli("--make-seal", str(secret_file))
        self.assertEqual(status, 0, err)
        [seal] = re.findall(r"(?:[0-9a-f]{8} ){7}[0-9a-f]{8}", post)
        try:
            self.screen(360, 740)
            self.open("#seed=42")
            self.choose("Битва", "Запечатанная битва…")
            # The list of the secrets the browser keeps is labelled in sight,
            # and says so while it keeps none.
            label, shown = self.driver.execute_script("""
                const box = document.querySelector('dialog[open] [data-name=StoredBox]');
                const label = document.querySelector(`dialog[open] label[for="${box.id}"]`);
                return [label && label.checkVisibility() ? label.textContent : null,
                        box.value];""")
            self.assertEqual((label, shown), ("В браузере:", "нет секретов"))
            self.tap(self.control("Открыть файл секрета"))
            self.pick(secret_file)
            field = self.control("Печать")
            WebDriverWait(self.driver, 10).until(
                lambda d: self.value("Печать").rstrip("\n") == seal)
            # The whole seal in sight, nothing of it scrolled away.
            inside, within = self.driver.execute_script("""
                const e = arguments[0], r = e.getBoundingClientRect();
                return [e.scrollWidth <= e.clientWidth && e.scrollHeight <= e.clientHeight,
                        r.left >= 0 && r.right <= visualViewport.width];""", field)
            self.assertEqual((inside, within), (True, True))
            self.check_fits("360x740, seal shown")
            self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", field)
            self.driver.save_screenshot(str(ARGS.pictures / "phone-360x740-seal-shown.png"))
        finally:
            self.screen(390, 844)

    def test_a_battle_entered_and_played_by_taps_alone(self):
        self.screen(390, 844)
        self.open("#seed=42")
        self.add("a", "Альфа:маг:2")
        self.add("d", "Бета:боец:3")
        self.add("d", "Гамма:вампир:4")
        self.tap(self.tab("Битва"))
        self.tap(self.control("Начать битву"))
        status, text, err = cli("--seed", "42", "-a", "Альфа:маг:2", "-d", "Бета:боец:3",
                                "-d", "Гамма:вампир:4")
        self.assertEqual(status, 0, err)
        shown = lambda name: self.driver.execute_script("return arguments[0].value",
                                                        self.control(name))
        self.assertEqual(shown("Журнал битвы") + "\n" + shown("Результаты битвы"), text)
        self.driver.save_screenshot(str(ARGS.pictures / "phone-battle.png"))

    def test_turning_the_phone_and_back_leaves_it_as_it_was(self):
        def place():
            return self.driver.execute_script("""
                const w = document.querySelector('.tk-main');
                return [w.getBoundingClientRect().width, visualViewport.scale,
                        document.documentElement.scrollWidth, innerWidth];""")

        self.screen(390, 844)
        self.open("#seed=42&a=Альфа:маг:2&d=Бета:боец:3")
        before = place()
        self.assertLessEqual(before[0], 390)
        self.assertEqual(before[2:], [390, 390])
        # An odds window open as the phone turns follows the screen too.
        self.choose("Битва", "Шансы на победу…")
        for width, height in ((844, 390), (390, 844), (844, 390), (390, 844)):
            self.screen(width, height)
            WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
                "const r = document.querySelector('dialog[open]').getBoundingClientRect();"
                "return r.width === arguments[0] && r.height === arguments[1]", width, height))
            self.sheet_inside(f"{width}x{height}")
            self.check_fits(f"{width}x{height}, turned")
        self.assertEqual(place(), before)
        # The keyboard takes the lower part of the screen: the sheet stands
        # in what is left, its fields in sight.
        self.screen(390, 500)
        WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script(
                "return document.querySelector('dialog[open]').getBoundingClientRect().bottom") <= 500)
        field = self.control("Зерно расчёта")
        self.tap(field)
        self.assertEqual(self.driver.switch_to.active_element, field)
        self.sheet_inside("keyboard")

    def test_a_desktop_keeps_the_designed_window_and_zoom_enlarges_it(self):
        # Where each control of the main window stands within its parent,
        # against where it was designed to, and the size of its text.
        designed = """
            return [...document.querySelectorAll('.tk-main .tk-client [data-name]')]
              .filter(e => e.checkVisibility() && e.style.left)
              .map(e => { const r = e.getBoundingClientRect(), p = e.offsetParent.getBoundingClientRect();
                          return [e.dataset.name, Math.round(r.left - p.left - e.offsetParent.clientLeft),
                                  Math.round(r.top - p.top - e.offsetParent.clientTop), Math.round(r.width),
                                  Math.round(r.height), e.style.left, e.style.top, e.style.width,
                                  e.style.height, parseFloat(getComputedStyle(e).fontSize)]; });"""
        targets = """
            return [...document.querySelectorAll('.tk-menu-title, [role=tab]')]
              .map(e => e.getBoundingClientRect().height);"""
        try:
            self.screen(1000, 760, mobile=False, ratio=1)
            self.open("#seed=42")
            for name, left, top, width, height, *style, size in self.driver.execute_script(designed):
                self.assertEqual([f"{left}px", f"{top}px", f"{width}px", f"{height}px"], style, name)
            # Menu titles and tabs are targets of 24 px and more here too.
            self.assertGreaterEqual(min(self.driver.execute_script(targets)), 24)
            self.driver.save_screenshot(str(ARGS.pictures / "desktop-1000x760.png"))
            # A view shorter than the odds window: the window keeps its
            # designed width and layout, what is below its title scrolls, and
            # every control is brought into sight by it.
            self.screen(1024, 560, mobile=False, ratio=1)
            self.menu("Битва").click()
            self.item("Шансы на победу…").click()
            odds = self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-dialog[open]")
            WebDriverWait(self.driver, 10).until(
                lambda d: d.execute_script(self.RECT, odds)[3] <= 560)
            left, top, right, bottom = self.driver.execute_script(self.RECT, odds)
            self.assertTrue(0 <= left and 0 <= top and right <= 1024, (left, top, right, bottom))
            self.assertEqual(self.driver.execute_script(
                "const c = arguments[0].querySelector('.tk-client');"
                "return [c.scrollWidth <= c.clientWidth, c.scrollHeight > c.clientHeight,"
                " arguments[0].classList.contains('tk-narrow')]", odds), [True, True, False])
            self.assertEqual(self.driver.execute_script(self.UNREACHABLE), [])
            self.driver.save_screenshot(str(ARGS.pictures / "desktop-1024x560-odds.png"))
            odds.find_element(By.CSS_SELECTOR, ".tk-close").click()
            self.screen(1000, 760, mobile=False, ratio=1)
            # The browser's zoom: the same window in fewer of the page's
            # pixels, each drawn larger. From 110 % up to where the window
            # no longer fits it stands as designed, larger; beyond, it is
            # laid out for the width, its text never smaller than designed.
            sizes = {row[0]: row[-1] for row in self.driver.execute_script(designed)}
            for zoom in (1.1, 1.25, 2, 4):
                with self.subTest(zoom=zoom):
                    self.screen(round(1000 / zoom), round(760 / zoom), mobile=False, ratio=zoom)
                    narrow = 1000 / zoom < 833
                    WebDriverWait(self.driver, 10).until(lambda d: d.execute_script(
                        "return innerWidth === arguments[0] && document.querySelector('.tk-main')"
                        ".classList.contains('tk-narrow') === arguments[1]", round(1000 / zoom), narrow))
                    seen = self.measure()
                    self.assertEqual(seen["out"], [])
                    self.assertFalse(seen["overflow"])
                    for name, *_, size in self.driver.execute_script(designed):
                        self.assertGreaterEqual(size, sizes[name], name)
                    self.driver.save_screenshot(str(ARGS.pictures / f"desktop-zoom-{zoom}.png"))
        finally:
            self.screen(390, 844)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--bin", type=pathlib.Path, required=True)
    parser.add_argument("--pictures", type=pathlib.Path, required=True)
    ARGS, rest = parser.parse_known_args()
    if not (ARGS.bin / "tarvela-battles-cli").is_file():
        sys.exit(f"phone_test: {ARGS.bin / 'tarvela-battles-cli'} is missing: build the desktop's Release first")
    unittest.main(argv=[sys.argv[0], *rest])
