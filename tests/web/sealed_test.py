#!/usr/bin/env python3
"""A sealed battle's link in the page, in headless Chromium, on a desktop's
screen and on a phone's; and a sealed battle across the platforms.

sealed_test.py --site SITE --bin DESKTOP_BIN --pictures FOLDER [--windows-bin WINDOWS_BIN]

The pinned sealed link (sealed_link.txt) opens its teams, plays the battle
of the seed its secret reveals (sealed_link_battle.txt, the command line's
`--seed SEED`) and shows the verdict in a box, the same one on a phone; the
page's address and «Ссылка на битву» stay that sealed link. A sealed link
that does not check opens its teams with one warning of what did not check,
and no battle.

With --windows-bin (the Windows build's programs, run under wine in that
build's wine prefix), SealedAcrossPlatforms plays the whole protocol: the
Linux command line makes the seal and its secret file, the page reveals the
battle from that file, the words and the number in its seal window, and the
Windows command line checks the page's sealed link: the same verdict and
battle.
"""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import zlib

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import page_test  # noqa: E402
import phone_test  # noqa: E402
from page_test import chromium, load_server  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ARGS = None

LINK = (HERE / "sealed_link.txt").read_text(encoding="utf-8").rstrip("\n")
BATTLE = (HERE / "sealed_link_battle.txt").read_text(encoding="utf-8")
SECRET = re.search(r"&secret=([0-9a-f]+)", LINK).group(1)
SEED = "2317036806"
CAPTION = "Генератор Битв Тарвелы."


def link_arguments(fragment):
    """The command line's arguments for a link's pieces: a= and d= as -a and -d, and each of a
    sealed battle's as the option of its name (n= as --number); the version and the check are
    the link's alone."""
    options = {"a": "-a", "d": "-d", "seal": "--seal", "secret": "--secret", "words": "--words",
               "n": "--number", "seed": "--seed"}
    arguments = []
    for piece in fragment.lstrip("#").split("&"):
        name, value = piece.split("=", 1)
        if name in options:
            arguments += [options[name], urllib.parse.unquote(value)]
    return arguments


TEAMS = [word for pair in zip(*[iter(link_arguments(LINK))] * 2) if pair[0] in ("-a", "-d")
         for word in pair]


def cli(*arguments):
    run = subprocess.run([str(ARGS.bin / "tarvela-battles-cli"), *arguments],
                         capture_output=True, timeout=60)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


def rechecked(fragment):
    """The link with its check made again over what it holds now, as someone who changed it
    on purpose would make it."""
    body = fragment[:fragment.rindex("&k=")]
    return body + "&k=%08X" % zlib.crc32(body.lstrip("#").encode("utf-8"))


class SealedLinkTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = load_server().serve(ARGS.site)
        cls.driver = chromium("--window-size=1280,900", "--force-device-scale-factor=1")
        cls.desktop_agent = cls.driver.execute_script("return navigator.userAgent")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()

    # The page test's own ways of opening the page and reading it, and the
    # phone test's of holding a phone.
    open = page_test.PageTest.open
    tearDown = page_test.PageTest.tearDown
    control = page_test.PageTest.control
    tab = page_test.PageTest.tab
    value = page_test.PageTest.value
    boxes = page_test.PageTest.boxes
    choose = page_test.PageTest.choose
    shown_battle = page_test.PageTest.shown_battle
    copied = page_test.PageTest.copied
    permit = page_test.PageTest.permit
    address = page_test.PageTest.address
    wait_for_address = page_test.PageTest.wait_for_address
    reload = page_test.PageTest.reload
    screen = phone_test.PhoneTest.screen
    measure = phone_test.PhoneTest.measure
    boxes_inside = phone_test.PhoneTest.boxes_inside

    def page(self):
        return f"http://127.0.0.1:{self.server.server_port}/index.html"

    def ok(self):
        self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()
        self.assertEqual(self.boxes(), [])

    def expect_verdict(self):
        """The one box the pinned link opens with: the verdict, the command line's check's."""
        [[caption, said]] = self.boxes()
        self.assertEqual(caption, CAPTION)
        self.assertEqual(said, VERDICT)

    def test_the_pinned_sealed_link_plays_its_battle_and_shows_its_verdict(self):
        # The battle is the command line's of the revealed seed, and its
        # check's.
        status, text, err = cli(*TEAMS, "--seed", SEED)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(text, BATTLE)
        self.assertEqual(CHECKED, VERDICT + "\n\n" + BATTLE)
        self.open(LINK)
        self.expect_verdict()
        self.assertEqual(self.value("Состав атакующих"),
                         "Альфа - маг 2 уровня\nГамма & Co - вампир 3 уровня\n")
        self.assertEqual(self.value("Состав защищающихся"),
                         "Бета - боец 3 уровня\nДельта+1% - маг 2 уровня\n")
        self.assertEqual(self.shown_battle(), BATTLE)
        self.driver.save_screenshot(str(ARGS.pictures / "sealed-verdict.png"))
        self.ok()
        # The address stays the sealed link, which a reload checks and plays
        # again, and the battle's link is that link.
        self.wait_for_address(LINK)
        self.reload()
        self.expect_verdict()
        self.assertEqual(self.shown_battle(), BATTLE)
        self.ok()
        try:
            self.permit("clipboard-write", "granted")
            self.permit("clipboard-read", "granted")
            self.choose("Правка", "Ссылка на битву")
            self.assertEqual(self.copied(), self.page() + LINK)
        finally:
            self.driver.execute_cdp_cmd("Browser.resetPermissions", {})

    def test_a_sealed_link_that_does_not_check_plays_nothing(self):
        changed = LINK.replace(SECRET[:8], SECRET[:7] + "0")
        cases = [
            # One character of the secret changed, on the way or on purpose.
            (changed, ["Ссылка повреждена", "Проверка не пройдена: секрет «5d41402"]),
            (rechecked(changed), ["Запечатанную битву по ссылке проверить не удалось.",
                                  "не подходит к печати"]),
            # A word changed; the link cut before its words.
            (LINK.replace("%D0%B2%D0%B5%D1%82%D0%B5%D1%80", "%D0%B2%D0%B5%D1%82%D0%B5%D1%80%D1%8B"),
             ["Ссылка повреждена"]),
            (LINK[:LINK.index("&words=")], ["Ссылка оборвана"]),
        ]
        for fragment, said in cases:
            with self.subTest(fragment=fragment[-40:]):
                self.open(fragment)
                [[caption, text]] = self.boxes()
                self.assertEqual(caption, CAPTION)
                for part in said + ["Открыто то, что удалось прочитать: 2 атакующих и 2 "
                                    "защищающихся. Битва не сыграна: запечатанной может быть "
                                    "только битва с проверенной печатью."]:
                    self.assertIn(part, text)
                self.assertEqual(self.value("Состав атакующих").count("\n"), 2)
                self.assertEqual(self.value("Состав защищающихся").count("\n"), 2)
                self.assertEqual(self.value("Журнал битвы"), "")
                self.ok()

    def test_on_a_phone_the_verdict_stands_inside_the_screen(self):
        try:
            for width, height in ((390, 844), (844, 390)):
                with self.subTest(size=f"{width}x{height}"):
                    self.screen(width, height)
                    self.open(LINK)
                    self.expect_verdict()
                    self.boxes_inside(f"{width}x{height}, verdict")
                    seen = self.measure()
                    self.assertEqual((seen["small"], seen["targets"]), ([], []))
                    self.driver.save_screenshot(
                        str(ARGS.pictures / f"sealed-verdict-{width}x{height}.png"))
                    self.ok()
                    self.assertEqual(self.shown_battle(), BATTLE)
        finally:
            self.screen(1280, 900, mobile=False, ratio=1)
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


WINE = "/usr/lib/wine/wine64"


def wine_environment():
    """The Windows build's own wine prefix, with wine's messages silenced, as its tests run."""
    return dict(os.environ, WINEPREFIX=str(ARGS.windows_bin.resolve().parent / "wine"),
                WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")


def start_wine():
    """One wine server for the case, and wine's background programs started with no pipe of
    ours, which they would otherwise hold open past the program's end."""
    quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL,
             "stderr": subprocess.DEVNULL, "env": wine_environment()}
    subprocess.run(["wineserver", "-p"], timeout=60, **quiet)
    subprocess.run([WINE, "wineboot"], timeout=120, **quiet)


def stop_wine():
    subprocess.run(["wineserver", "-k"], env=wine_environment(), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def windows_cli(*arguments):
    program = ARGS.windows_bin.resolve() / "tarvela-battles-cli.exe"
    run = subprocess.run([WINE, str(program), *arguments], capture_output=True, timeout=120,
                         env=wine_environment())
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


class SealedAcrossPlatforms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if ARGS.windows_bin is None or not (ARGS.windows_bin / "tarvela-battles-cli.exe").is_file():
            raise unittest.SkipTest(f"no Windows build in «{ARGS.windows_bin}»: "
                                    "scripts/build-windows makes it")
        cls.server = load_server().serve(ARGS.site)
        cls.driver = chromium("--window-size=1280,900", "--force-device-scale-factor=1")
        cls.folder = tempfile.TemporaryDirectory()
        start_wine()

    @classmethod
    def tearDownClass(cls):
        stop_wine()
        cls.driver.quit()
        cls.server.shutdown()
        cls.folder.cleanup()

    open = page_test.PageTest.open
    tearDown = page_test.PageTest.tearDown
    control = page_test.PageTest.control
    tab = page_test.PageTest.tab
    value = page_test.PageTest.value
    boxes = page_test.PageTest.boxes
    choose = page_test.PageTest.choose
    replace = page_test.PageTest.replace
    shown_battle = page_test.PageTest.shown_battle
    copied = page_test.PageTest.copied
    permit = page_test.PageTest.permit
    pick = page_test.PageTest.pick

    def test_sealed_on_linux_revealed_in_the_page_checked_on_windows(self):
        # The game master seals on Linux: a secret file and the seal post.
        secret_file = pathlib.Path(self.folder.name) / "мастер.tarvela-secret"
        status, post, err = cli("--make-seal", str(secret_file))
        self.assertEqual(status, 0, err)
        self.assertIn("секрет записан в файл", err)
        [seal] = re.findall(r"(?:[0-9a-f]{8} ){7}[0-9a-f]{8}", post)
        # The page reveals it with the teams, the words and the number.
        words, number = "ответ Беты: «гроза» & #7", "3"
        self.open("#" + "&".join(f"{side[1]}={urllib.parse.quote(fighter, safe=':')}"
                                 for side, fighter in zip(TEAMS[::2], TEAMS[1::2])))
        self.choose("Битва", "Запечатанная битва…")
        self.control("Открыть файл секрета").click()
        self.pick(secret_file)
        WebDriverWait(self.driver, 10).until(lambda d: self.value("Печать").rstrip("\n") == seal)
        self.replace("Слова", words)
        self.replace("Номер битвы под печатью", number)
        self.control("Раскрыть секрет и сыграть битву").click()
        WebDriverWait(self.driver, 10).until(lambda d: self.value("Итог проверки") != "")
        self.assertEqual(self.boxes(), [])
        verdict = self.value("Итог проверки").rstrip("\n")
        battle = self.shown_battle()
        try:
            self.permit("clipboard-write", "granted")
            self.permit("clipboard-read", "granted")
            self.choose("Правка", "Ссылка на битву")
            link = self.copied()
        finally:
            self.driver.execute_cdp_cmd("Browser.resetPermissions", {})
        fragment = link[link.index("#"):]
        self.assertIn("&seal=" + seal.replace(" ", "") + "&secret=", fragment)
        # Anyone checks the link's battle on Windows: the same verdict and
        # battle, and the Linux command line's own check agrees.
        arguments = link_arguments(fragment)
        self.assertEqual(arguments[arguments.index("--words") + 1], words)
        status, checked, err = windows_cli(*arguments)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(checked.replace("\r\n", "\n"), verdict + "\n\n" + battle)
        self.assertEqual(cli(*arguments), (0, checked.replace("\r\n", "\n"), ""))
        # And the page opened by that link shows the same.
        self.open(fragment)
        [[_, said]] = self.boxes()
        self.assertEqual(said, verdict)
        self.assertEqual(self.shown_battle(), battle)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--bin", type=pathlib.Path, required=True)
    parser.add_argument("--pictures", type=pathlib.Path, required=True)
    parser.add_argument("--windows-bin", type=pathlib.Path)
    ARGS, rest = parser.parse_known_args()
    phone_test.ARGS = ARGS
    if not (ARGS.bin / "tarvela-battles-cli").is_file():
        sys.exit(f"sealed_test: {ARGS.bin / 'tarvela-battles-cli'} is missing: "
                 "build the desktop's Release first")
    # What the command line's check of the link's battle prints: the
    # verdict's lines, a blank line, the battle.
    status, CHECKED, err = cli(*link_arguments(LINK))
    if status != 0:
        sys.exit(f"sealed_test: the command line's check of the pinned link failed: {err}")
    VERDICT = CHECKED.split("\n\n", 1)[0]
    unittest.main(argv=[sys.argv[0], *rest])
