#!/usr/bin/env python3
"""The window as a page, driven in headless Chromium as a user drives it.

page_test.py --site SITE --bin DESKTOP_BIN --pictures FOLDER

Types into the page's own controls, presses its buttons and reads what it
shows; a battle must equal the desktop command line's text for the same
seed, a refusal the desktop's text, and a name that looks like markup must
show as typed and run nothing. What only the shipped page has is checked
here: its address's fragment and links, its warning dialogs, its
downloads' names, its policy, the clipboard refused; the window's own
behaviour is the shared suite's, run on the page's test build
(tests/app/web/).
"""
import argparse
import importlib.machinery
import importlib.util
import json
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.action_chains import ActionBuilder
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[2]
ARGS = None


def load_server():
    path = ROOT / "scripts" / "serve-site"
    loader = importlib.machinery.SourceFileLoader("serve_site", str(path))
    spec = importlib.util.spec_from_loader("serve_site", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def chromium(*arguments):
    """Debian's Chromium, headless, with these further arguments (a window's size, its scale),
    its console kept for a case's end to read. The browser's sandbox refuses to start as root;
    anyone else keeps it."""
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--disable-gpu", *arguments):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(options=options)


def take_download(test, folder, name):
    """The bytes the browser downloaded into the folder as `name`, once it is whole; the file
    is taken away."""
    path = pathlib.Path(folder) / name
    for _ in range(100):
        if path.is_file() and not path.with_name(name + ".crdownload").exists():
            data = path.read_bytes()
            path.unlink()
            return data
        time.sleep(0.1)
    test.fail(f"nothing downloaded as «{name}»: {os.listdir(folder)}")


def cli(*arguments):
    run = subprocess.run([str(ARGS.bin / "tarvela-battles-cli"), *arguments],
                         capture_output=True, timeout=60)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


def run_shown(command, folder):
    """A command the page shows, run as the user runs it in `folder`."""
    words = shlex.split(command)
    assert words[0] == "tarvela-battles-cli", command
    run = subprocess.run([str((ARGS.bin / words[0]).resolve()), *words[1:]], cwd=folder,
                         capture_output=True, timeout=60)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = load_server().serve(ARGS.site)
        cls.driver = chromium("--window-size=1280,900", "--force-device-scale-factor=1")
        cls.downloads = tempfile.TemporaryDirectory()
        cls.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": cls.downloads.name})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.downloads.cleanup()

    def open(self, fragment=""):
        # A fresh page each time: a new fragment alone would not load it anew.
        self.driver.get("about:blank")
        self.driver.get(f"http://127.0.0.1:{self.server.server_port}/index.html{fragment}")
        WebDriverWait(self.driver, 30).until(
            lambda d: d.execute_script(
                "return document.querySelector('.tk-main:not([hidden]), dialog[open]') !== null"))

    def tearDown(self):
        # No script of the page's failed, and nothing was refused by its policy.
        problems = [entry["message"] for entry in self.driver.get_log("browser")
                    if entry["level"] == "SEVERE"]
        self.assertEqual(problems, [])

    # --- Reaching the page's controls as a user does ---------------------

    def control(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, f'[aria-label="{name}"]')

    def tab(self, caption):
        for tab in self.driver.find_elements(By.CSS_SELECTOR, '[role="tab"]'):
            if tab.text == caption:
                return tab
        self.fail(f"no tab «{caption}»")

    def replace(self, name, text):
        field = self.control(name)
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.DELETE)
        if text:
            field.send_keys(text)

    def add(self, side, fighter):
        name, klass, level = fighter.rsplit(":", 2)
        who = "атакующего" if side == "a" else "защищающегося"
        self.tab("Состав").click()
        self.replace(f"Имя {who}", name)
        self.replace(f"Класс {who}", klass)
        self.replace(f"Уровень {who}", level)
        self.control(f"Добавить {who}").click()

    def value(self, name):
        return self.driver.execute_script("return arguments[0].value", self.control(name))

    def boxes(self):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('dialog.tk-box[open]')]"
            ".map(box => [box.querySelector('h2').textContent, "
            "box.querySelector('.tk-box-text').textContent])")

    def choose(self, menu, item):
        for title in self.driver.find_elements(By.CSS_SELECTOR, ".tk-menu-title"):
            if title.text == menu:
                title.click()
                break
        else:
            self.fail(f"no menu «{menu}»")
        for entry in self.driver.find_elements(By.CSS_SELECTOR, ".tk-menu-list:not([hidden]) .tk-menu-item"):
            if entry.text.split("\n")[0] == item:
                entry.click()
                return
        self.fail(f"no item «{item}» in «{menu}»")

    def downloaded(self, name):
        return take_download(self, self.downloads.name, name)

    def no_alert(self):
        try:
            self.driver.switch_to.alert
        except NoAlertPresentException:
            return
        self.fail("a script ran")

    # --- The cases -------------------------------------------------------

    def test_battle_equals_the_command_lines_for_the_same_seed(self):
        cases = [
            ("#seed=42", ["Альфа:маг:2"], ["Бета:боец:3", "Гамма:вампир:4"], "42"),
            ("#seed=20240601", ["Альфа:маг:ВК", "Бета:боец:3", "Гамма:вампир:7"],
             ["Дельта:вампир:1", "Эпсилон:маг:5", "Зета:боец:2"], "20240601"),
            # A battle key: the run's sequence started after 7 draws.
            ("#seed=5%2B7", ["Один:боец:1"], ["Два:маг:1"], "5+7"),
        ]
        for fragment, attackers, defenders, seed in cases:
            with self.subTest(fragment=fragment):
                self.open(fragment)
                for fighter in attackers:
                    self.add("a", fighter)
                for fighter in defenders:
                    self.add("d", fighter)
                self.assertEqual(self.boxes(), [])
                self.tab("Битва").click()
                self.control("Начать битву").click()
                arguments = ["--json", "--seed", seed]
                for fighter in attackers:
                    arguments += ["-a", fighter]
                for fighter in defenders:
                    arguments += ["-d", fighter]
                status, out, err = cli(*arguments)
                self.assertEqual(status, 0, err)
                battle = json.loads(out)
                self.assertEqual(self.value("Журнал битвы"), "".join(l + "\n" for l in battle["log"]))
                self.assertEqual(self.value("Результаты битвы"),
                                 "".join(l + "\n" for l in battle["results"]))
                # Text as well: log, an empty line, the results.
                status, text, _ = cli(*arguments[1:])
                self.assertEqual(status, 0)
                self.assertEqual(self.value("Журнал битвы") + "\n" + self.value("Результаты битвы"),
                                 text)

    def test_refusals_show_the_desktops_text(self):
        self.open()
        self.add("a", "Альфа:маг:9")
        boxes = self.boxes()
        self.assertEqual(len(boxes), 1)
        caption, text = boxes[0]
        self.assertEqual(caption, "Генератор Битв Тарвелы.")
        for part in ("«УРОВЕНЬ»", "«АТАКУЮЩИЕ»", "«9»", "ВК или число от 1 до 7"):
            self.assertIn(part, text)
        self.assertEqual(self.value("Состав атакующих"), "")
        # OK closes the box and the page goes on.
        self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()
        self.assertEqual(self.boxes(), [])
        self.add("a", "Альфа:маг:2")
        self.assertEqual(self.value("Состав атакующих").count("\n"), 1)


    def test_names_that_look_like_markup_show_as_typed(self):
        hostile = ["<img src=x onerror=alert(1)>", "</textarea><script>alert(2)</script>",
                   "\"><b onclick=alert(3)>жирный</b>"]
        self.open("#seed=1")
        for name in hostile:
            self.add("a", name + ":маг:1")
        self.add("d", "Бета:боец:ВК")
        self.assertEqual(self.boxes(), [])
        roster = self.value("Состав атакующих")
        for name in hostile:
            self.assertIn(name, roster)
        self.tab("Битва").click()
        self.control("Начать битву").click()
        self.assertIn(hostile[0], self.value("Журнал битвы") + self.value("Результаты битвы"))
        self.no_alert()
        self.assertEqual(self.driver.execute_script(
            "return document.querySelectorAll('img, script:not([src]), b').length"), 0)

    def test_keyboard_and_labels(self):
        self.open()
        active = self.driver.switch_to.active_element
        self.assertEqual(active.get_attribute("role"), "tab")
        self.assertEqual(active.text, "Состав")
        active.send_keys(Keys.TAB)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("aria-label"),
                         "Имя атакующего")
        # Each label names the field below it.
        label = self.driver.find_element(By.XPATH, '//label[text()="ИМЯ"]')
        self.assertEqual(label.get_attribute("for"), self.control("Имя атакующего").get_attribute("id"))
        # The menu's shortcut F5 is «НАЧАТЬ».
        self.add("a", "Альфа:маг:2")
        self.add("d", "Бета:боец:3")
        self.driver.switch_to.active_element.send_keys(Keys.F5)
        self.assertNotEqual(self.value("Журнал битвы"), "")

    def test_saves_are_downloads_of_the_desktops_bytes(self):
        attackers, defenders = ["Альфа:маг:2", "<b>:вампир:ВК"], ["Бета:боец:3"]
        self.open("#seed=42")
        for fighter in attackers:
            self.add("a", fighter)
        for fighter in defenders:
            self.add("d", fighter)
        self.choose("Файл", "Сохранить состав…")
        roster = self.downloaded("состав.tarvela")
        self.tab("Битва").click()
        self.control("Начать битву").click()
        self.choose("Файл", "Сохранить битву…")
        battle = self.downloaded("битва 42+0.txt").decode("utf-8")
        self.assertEqual(self.boxes(), [])

        # The roster file plays the same battle on the command line as the
        # teams typed in, and the battle file is its text under one line,
        # whose command names the roster as it was downloaded: run where
        # the downloads landed, it plays that battle.
        arguments = ["--seed", "42"]
        for fighter in attackers:
            arguments += ["-a", fighter]
        for fighter in defenders:
            arguments += ["-d", fighter]
        status, typed, _ = cli(*arguments)
        first, rest = battle.split("\n", 1)
        self.assertEqual(rest, typed)
        command = first.split("; сыграть её снова: ", 1)[1]
        self.assertEqual(command, "tarvela-battles-cli -r состав.tarvela --seed 42+0")
        self.choose("Битва", "Повторить битву…")
        self.assertEqual(self.value("Команда, которая повторяет битву"), command)
        with tempfile.TemporaryDirectory() as folder:
            (pathlib.Path(folder) / "состав.tarvela").write_bytes(roster)
            status, from_file, err = run_shown(command, folder)
        self.assertEqual(status, 0, err)
        self.assertEqual(from_file, typed)

    def pick(self, path):
        self.driver.find_element(By.CSS_SELECTOR, "input.tk-file").send_keys(str(path))

    def test_roster_files_open_through_the_picker(self):
        roster = ROOT / "examples" / "roster.json"
        self.open("#seed=42")
        self.choose("Файл", "Открыть состав…")
        # The picker offers the program's own roster files and any JSON file.
        accept = self.driver.find_element(By.CSS_SELECTOR, "input.tk-file").get_attribute("accept")
        self.assertEqual(accept, ".tarvela,.json")
        self.pick(roster)
        WebDriverWait(self.driver, 10).until(lambda d: self.value("Состав атакующих") != "")
        self.assertEqual(self.boxes(), [])
        self.tab("Битва").click()
        self.control("Начать битву").click()
        status, text, err = cli("-r", str(roster), "--seed", "42")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.value("Журнал битвы") + "\n" + self.value("Результаты битвы"), text)
        # The command shown names the file by the name it was picked
        # under, and plays the battle where the file lies.
        self.choose("Битва", "Повторить битву…")
        command = self.value("Команда, которая повторяет битву")
        self.assertEqual(command, "tarvela-battles-cli -r roster.json --seed 42+0")
        self.assertEqual(run_shown(command, roster.parent), (0, text, ""))
        self.driver.find_element(By.CSS_SELECTOR, "dialog[open] .tk-close").click()

        # A file the command line refuses is refused with its message, by
        # the file's own name, and changes nothing.
        shown = self.value("Состав атакующих")
        cases = [("плохой.json", '{"attackers": [{"name": "А", "class": "воин", "level": "1"}]}'.encode()),
                 ("1251.json", b'\xff{}')]
        with tempfile.TemporaryDirectory() as folder:
            for name, data in cases:
                with self.subTest(file=name):
                    path = pathlib.Path(folder) / name
                    path.write_bytes(data)
                    status, _, said = cli("-r", str(path))
                    self.assertEqual(status, 2)
                    self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.CONTROL, "o")
                    self.pick(path)
                    WebDriverWait(self.driver, 10).until(lambda d: self.boxes() != [])
                    [[caption, text]] = self.boxes()
                    # The command line's words, the box's from a capital.
                    self.assertEqual(text, f"Файл «{name}»: " + said.rstrip("\n").split("»: ", 1)[1])
                    self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()
                    self.assertEqual(self.value("Состав атакующих"), shown)

    def test_a_new_fragment_starts_the_page_on_its_options(self):
        self.open("#seed=1")
        self.driver.execute_script("window.before = true; location.hash = 'seed=42'")
        WebDriverWait(self.driver, 30).until(lambda d: d.execute_script(
            "return window.before === undefined && document.querySelector('.tk-main:not([hidden])') !== null"))
        self.add("a", "Альфа:маг:2")
        self.add("d", "Бета:боец:3")
        self.tab("Битва").click()
        self.control("Начать битву").click()
        _, text, _ = cli("--seed", "42", "-a", "Альфа:маг:2", "-d", "Бета:боец:3")
        self.assertEqual(self.value("Журнал битвы") + "\n" + self.value("Результаты битвы"), text)

    # A link made with the teams and key below opens this very battle, in
    # this version and every later one: the link and the battle's text are
    # pinned in files, which the desktop's tests of a build with a site's
    # address hold their links to as well.
    LINK = (pathlib.Path(__file__).parent / "link.txt").read_text(encoding="utf-8").rstrip("\n")
    LINK_TEAMS = ["-a", "Альфа:маг:2", "-a", "Гамма & Co:вампир:3",
                  "-d", "Бета:боец:3", "-d", "Дельта+1%:маг:2"]

    def shown_battle(self):
        return self.value("Журнал битвы") + "\n" + self.value("Результаты битвы")

    def copied(self):
        return self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], e => arguments[0]('refused: ' + e))")

    def test_a_battle_link_opens_its_teams_and_plays_its_battle(self):
        pinned = (pathlib.Path(__file__).parent / "link_battle.txt").read_text(encoding="utf-8")
        self.open(self.LINK)
        self.assertEqual(self.boxes(), [])
        self.assertEqual(self.value("Состав атакующих"),
                         "Альфа - маг 2 уровня\nГамма & Co - вампир 3 уровня\n")
        self.assertEqual(self.value("Состав защищающихся"),
                         "Бета - боец 3 уровня\nДельта+1% - маг 2 уровня\n")
        self.assertEqual(self.shown_battle(), pinned)
        _, text, _ = cli(*self.LINK_TEAMS, "--seed", "20261225+3")
        self.assertEqual(text, pinned)

        page = f"http://127.0.0.1:{self.server.server_port}/index.html"
        try:
            self.permit("clipboard-write", "granted")
            self.permit("clipboard-read", "granted")
            self.choose("Правка", "Ссылка на битву")
            self.assertEqual(self.copied(), page + self.LINK)
            # The next battle's link replays that battle, in the replay
            # window too, and opens on it.
            self.tab("Битва").click()
            self.control("Начать битву").click()
            second = self.shown_battle()
            self.choose("Правка", "Ссылка на битву")
            link = self.copied()
            self.assertTrue(link.startswith(page + self.LINK.split("&seed=")[0] + "&seed=20261225%2B"),
                            link)
            self.assertNotEqual(link, page + self.LINK)
            self.choose("Битва", "Повторить битву…")
            self.assertEqual(self.value("Ссылка, которая открывает битву"), link)
            self.assertEqual(self.boxes(), [])
        finally:
            self.driver.execute_cdp_cmd("Browser.resetPermissions", {})
        self.open(link[len(page):])
        self.assertEqual(self.shown_battle(), second)

    # --- Links as they come from a forum or a chat -------------------------

    def warning(self):
        """The one box a link that could not be read whole opens with: its text, in the link's
        terms and never the command line's."""
        [[caption, said]] = self.boxes()
        self.assertEqual(caption, "Генератор Битв Тарвелы.")
        for words in ("--attacker", "--defender", "--seed", "параметр", "tarvela-battles"):
            self.assertNotIn(words, said)
        return said

    def works(self):
        """After the box's OK the window is whole: a fighter is added and a battle played."""
        self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()
        self.assertEqual(self.boxes(), [])
        before = self.value("Состав защищающихся")
        self.add("d", "Проба:маг:1")
        self.assertEqual(self.value("Состав защищающихся"), before + "Проба - маг 1 уровня\n")
        self.tab("Битва").click()
        self.control("Начать битву").click()
        self.assertIn("Проба", self.value("Результаты битвы"))
        self.assertEqual(self.boxes(), [])

    def test_links_a_forum_mangled_play_their_battle(self):
        pinned = (pathlib.Path(__file__).parent / "link_battle.txt").read_text(encoding="utf-8")
        for fragment in (self.LINK.replace("&", "&amp;"), self.LINK + ".", self.LINK + "»",
                         self.LINK.replace("&", "&amp;amp;") + ")."):
            with self.subTest(fragment=fragment[-40:]):
                self.open(fragment)
                self.assertEqual(self.boxes(), [])
                self.assertEqual(self.shown_battle(), pinned)
        # A link of the form made before the check, its class and level in the other case and in
        # Latin letters, as the window's fields take them.
        self.open("#a=Альфа:МАГ:BK&a=Гамма:Вампир:3&d=Бета:FIGHTER:vk&seed=5%2B2.")
        self.assertEqual(self.boxes(), [])
        _, text, _ = cli("-a", "Альфа:маг:ВК", "-a", "Гамма:вампир:3", "-d", "Бета:боец:ВК",
                         "--seed", "5+2")
        self.assertEqual(self.shown_battle(), text)

    def test_a_cut_or_changed_link_is_told_apart_and_plays_nothing(self):
        cases = [
            # Cut inside the seed, before the defenders; one figure of the key changed.
            (self.LINK[:self.LINK.index("%2B3")], "Ссылка оборвана", 2, 2),
            (self.LINK[:self.LINK.index("&d=")], "Ссылка оборвана", 2, 0),
            (self.LINK.replace("%2B3", "%2B4"), "Ссылка повреждена", 2, 2),
        ]
        for fragment, said, attackers, defenders in cases:
            with self.subTest(fragment=fragment[-30:]):
                self.open(fragment)
                self.assertIn(said, self.warning())
                self.assertEqual(self.value("Состав атакующих").count("\n"), attackers)
                self.assertEqual(self.value("Состав защищающихся").count("\n"), defenders)
                self.assertEqual(self.value("Журнал битвы"), "")
        self.works()

    def test_broken_links_open_a_working_window_with_one_warning(self):
        many = ["a=%D0%91:%D0%B1%D0%BE%D0%B5%D1%86:1"] * 201
        cases = [
            # One fighter too many: the first 200.
            ("#" + "&".join(many), "В ссылке 201 атакующий", 200),
            ("#a=x:%D0%BC%D0%B0%D0%B3%D0%B3:1&a=y:mage:2", "1-й атакующий, «x:магг:1»: неизвестный класс «магг»", 1),
            # A byte that is not UTF-8, and a '%' that escapes nothing.
            ("#d=%FF:vk:1&a=x:mage:1", "1-й защищающийся, «\\xFF:vk:1»: имя «\\xFF» не в кодировке UTF-8", 1),
            ("#a=%zz:mage:1&d=y%:mage:%", "1-й защищающийся, «y%:mage:%»: неизвестный уровень «%»", 1),
            # An address never names a file, nor any option.
            ("#-=/dev/tty", "Часть «-=/dev/tty» — не из ссылки на битву", 0),
            ("#--=/dev/tty&a=x:mage:1", "Часть «--=/dev/tty»", 1),
            ("#seed=abc", "Ключ битвы: «abc» — не число", 0),
            ("#seed=99999999999", "Ключ битвы: «99999999999»", 0),
        ]
        for fragment, said, attackers in cases:
            with self.subTest(fragment=fragment[:60]):
                self.open(fragment)
                self.assertIn(said, self.warning())
                self.assertEqual(self.value("Состав атакующих").count("\n"), attackers)
                self.works()
        # Megabytes long: said as quickly, naming the count or the length.
        for fragment, part in (("#" + "a=x:mage:1&" * 150000, "В ссылке 150000 атакующих"),
                               ("#a=" + "x" * 1500000 + ":mage:1", "(в нём 1500000)")):
            with self.subTest(length=len(fragment)):
                started = time.monotonic()
                self.open(fragment)
                self.assertIn(part, self.warning())
                self.assertLess(time.monotonic() - started, 30)
                self.works()

    # --- Nothing lost by accident -------------------------------------------

    def address(self):
        return self.driver.execute_script("return location.href")

    def wait_for_address(self, fragment):
        WebDriverWait(self.driver, 10).until(lambda d: self.address().endswith(fragment))

    def reload(self):
        self.driver.refresh()
        WebDriverWait(self.driver, 30).until(lambda d: d.execute_script(
            "return document.querySelector('.tk-main:not([hidden])') !== null"))

    def test_the_address_is_a_link_to_the_teams_that_a_reload_opens(self):
        page = f"http://127.0.0.1:{self.server.server_port}/index.html"
        self.open("#seed=42")
        self.wait_for_address(page)
        self.add("a", "Альфа:маг:2")
        self.add("d", "Бета:боец:3")
        # Added and reloaded at once, before the address had caught up.
        self.add("a", "Гамма & Co:вампир:3")
        self.reload()
        self.assertEqual(self.boxes(), [])
        self.assertEqual(self.value("Состав атакующих"),
                         "Альфа - маг 2 уровня\nГамма & Co - вампир 3 уровня\n")
        self.assertEqual(self.value("Состав защищающихся"), "Бета - боец 3 уровня\n")
        self.assertEqual(self.value("Журнал битвы"), "")
        self.assertIn("#v=2&a=", self.address())

        # After a battle the address is its link, and a reload shows that battle again.
        self.tab("Битва").click()
        self.control("Начать битву").click()
        battle = self.shown_battle()
        self.choose("Битва", "Повторить битву…")
        link = self.value("Ссылка, которая открывает битву")
        self.driver.find_element(By.CSS_SELECTOR, "dialog[open] .tk-close").click()
        self.wait_for_address(link[len(page):])
        self.assertEqual(self.address(), link)
        self.reload()
        self.assertEqual(self.shown_battle(), battle)
        self.assertEqual(self.boxes(), [])

        # The page has no «Выход» to wipe it, and Ctrl+Q leaves it as it is.
        [menu] = [title for title in self.driver.find_elements(By.CSS_SELECTOR, ".tk-menu-title")
                  if title.text == "Файл"]
        menu.click()
        items = [entry.text.split("\n")[0] for entry in self.driver.find_elements(
            By.CSS_SELECTOR, ".tk-menu-list:not([hidden]) .tk-menu-item")]
        self.assertEqual(items, ["Открыть состав…", "Сохранить состав…", "Сохранить битву…"])
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.CONTROL, "q")
        self.assertEqual(self.shown_battle(), battle)
        self.assertTrue(self.driver.execute_script(
            "return document.querySelector('.tk-main:not([hidden])') !== null"))

    def test_the_largest_teams_survive_a_reload(self):
        # 200 fighters a side, each of 199 characters of four bytes' UTF-8 each: the address is
        # the link, over 900,000 characters long, and a reload plays its battle again.
        page = f"http://127.0.0.1:{self.server.server_port}/index.html"
        name = "🗡" * 190
        attackers = [f"{name}{i:09d}:маг:{i % 8 or 'ВК'}" for i in range(200)]
        defenders = [f"{name}{i:09d}:вампир:{i % 7 + 1}" for i in range(200)]
        fragment = "&".join([f"a={urllib.parse.quote(f, safe=':')}" for f in attackers] +
                            [f"d={urllib.parse.quote(f, safe=':')}" for f in defenders] +
                            ["seed=7%2B0"])
        self.open("#" + fragment)
        self.assertEqual(self.boxes(), [])
        battle = self.shown_battle()
        self.assertEqual(self.value("Состав атакующих").count("\n"), 200)
        self.assertGreater(len(self.address()), 900000)
        self.assertTrue(self.address().startswith(page + "#v=2&a="))
        self.reload()
        self.assertEqual(self.boxes(), [])
        self.assertEqual(self.value("Состав защищающихся").count("\n"), 200)
        self.assertEqual(self.shown_battle(), battle)

    def permit(self, name, setting):
        origin = f"http://127.0.0.1:{self.server.server_port}"
        self.driver.execute_cdp_cmd("Browser.setPermission", {
            "permission": {"name": name}, "setting": setting, "origin": origin})

    def test_copying_a_battle_to_the_clipboard(self):
        self.open("#seed=42")
        self.add("a", "Альфа:маг:2")
        self.add("d", "Бета:боец:3")
        self.tab("Битва").click()
        self.control("Начать битву").click()
        _, text, _ = cli("--seed", "42", "-a", "Альфа:маг:2", "-d", "Бета:боец:3")
        try:
            self.permit("clipboard-write", "granted")
            self.permit("clipboard-read", "granted")
            self.choose("Правка", "Копировать битву")
            copied = self.driver.execute_async_script(
                "navigator.clipboard.readText().then(arguments[0], e => arguments[0]('refused: ' + e))")
            self.assertEqual(copied, text)
            self.assertEqual(self.boxes(), [])
            # A browser that refuses is heard of in a warning box.
            self.permit("clipboard-write", "denied")
            self.choose("Правка", "Копировать битву")
            WebDriverWait(self.driver, 10).until(lambda d: self.boxes() != [])
            [[caption, said]] = self.boxes()
            self.assertEqual(caption, "Генератор Битв Тарвелы.")
            self.assertIn("буфер обмена", said)
        finally:
            self.driver.execute_cdp_cmd("Browser.resetPermissions", {})

    # --- The odds window, its battles played in Web Workers ---------------

    ODDS_TEAMS = ["-a", "Альфа:маг:2", "-a", "Бета:боец:3", "-d", "Гамма:вампир:2",
                  "-d", "Дельта:маг:4"]

    def odds_window(self, workers):
        """Opens the odds window on ODDS_TEAMS, the page offered `workers` cores."""
        fragment = "&".join(f"{side[1]}={fighter}" for side, fighter
                            in zip(self.ODDS_TEAMS[::2], self.ODDS_TEAMS[1::2]))
        self.open("#" + fragment)
        self.driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride",
                                    {"hardwareConcurrency": workers})
        self.assertEqual(self.driver.execute_script("return navigator.hardwareConcurrency"), workers)
        self.choose("Битва", "Шансы на победу…")

    def start_odds(self, battles, seed):
        self.replace("Число битв", str(battles))
        self.replace("Зерно расчёта", str(seed))
        self.control("Начать расчёт").click()

    def status(self):
        return self.driver.execute_script(
            "return document.querySelector('dialog[open] [data-name=\"StatusLabel\"]').textContent")

    def odds_done(self):
        WebDriverWait(self.driver, 120).until(
            lambda d: self.control("Начать расчёт").is_enabled() and self.value("Отчёт о шансах"))
        self.assertEqual(self.boxes(), [])
        return self.value("Отчёт о шансах")

    def cli_odds(self, *arguments):
        status, out, err = cli(*self.ODDS_TEAMS, *arguments)
        self.assertEqual(status, 0, err)
        # The window names the command line by its name alone.
        return out.replace(str(ARGS.bin / "tarvela-battles-cli"), "tarvela-battles-cli")

    def test_odds_in_workers_equal_the_command_lines(self):
        _, exact, _ = cli(*self.ODDS_TEAMS, "--exact", "--json")
        exact = json.loads(exact)
        for workers in (1, 3, 8):
            with self.subTest(workers=workers):
                self.odds_window(workers)
                self.start_odds(2000, 7)
                report = self.odds_done()
                estimate, beside = report.split("\nТочно, без розыгрыша")
                self.assertEqual(estimate, self.cli_odds("--odds", "2000", "--seed", "7"))
                figures = json.loads(self.cli_odds("--odds", "2000", "--seed", "7", "--json"))
                for part in (f"Битв: {figures['battles']} ", f"Атакующие: {figures['attackers_won']} ",
                             f"Защищающиеся: {figures['defenders_won']} ",
                             f"с зерном {figures['underdog_seed']}."):
                    self.assertIn(part, estimate)
                # The exact chances beside the estimate, solved in a worker too.
                self.assertIn(f"Победят Атакующие: {exact['attackers_win'] * 100:.2f} %".replace(".", ","),
                              beside)
                self.assertTrue(self.status().startswith("Готово"), self.status())
                self.assertIn("--odds 2000 --seed 7", self.value("Команда с теми же цифрами"))

    def played(self):
        return json.loads(self.driver.execute_script(
            "return document.documentElement.dataset.oddsPlayed"))

    def test_a_stop_keeps_the_figures_of_the_battles_played(self):
        for workers in (1, 4):
            with self.subTest(workers=workers):
                self.odds_window(workers)
                self.start_odds(10000000, 11)
                WebDriverWait(self.driver, 60).until(
                    lambda d: self.driver.execute_script(
                        "return document.querySelector('[aria-label=\"Ход расчёта\"]').value") > 0)
                self.control("Остановить расчёт").click()
                report = self.odds_done().split("\nТочно, без розыгрыша")[0]
                self.assertTrue(self.status().startswith("Остановлено"), self.status())
                played = self.played()
                self.assertEqual(len(played), workers)
                head, estimate = report.split("\n", 1)
                battles = sum(last - first + 1 for first, last in played)
                self.assertEqual(head, f"Расчёт прерван: сыграно {battles} битв из 10000000; "
                                       "цифры ниже — только по сыгранным.")
                if workers == 1:
                    # The run's first battles: the command line's run of as many.
                    [[first, last]] = played
                    self.assertEqual(first, 0)
                    self.assertEqual(estimate, self.cli_odds("--odds", str(last + 1), "--seed", "11"))
                    self.assertIn(f"--odds {last + 1} --seed 11", self.value("Команда с теми же цифрами"))
                    continue
                # Each stretch is the command line's run from its first seed.
                won = [0, 0]
                for first, last in played:
                    figures = json.loads(self.cli_odds("--odds", str(last - first + 1),
                                                       "--seed", str(11 + first), "--json"))
                    won[0] += figures["attackers_won"]
                    won[1] += figures["defenders_won"]
                self.assertIn(f"Победили Атакующие: {won[0]} (", estimate)
                self.assertIn(f"Победили Защищающиеся: {won[1]} (", estimate)

    # Each shown text's colour and its ground's, from the page's computed
    # colours (the ground is the nearest background, with those under it
    # where it lets them through; the text is faded by any opacity over
    # it), and the contrast between them, as WCAG reckons it.
    CONTRASTS = """
        const parse = css => {
          const parts = (css.match(/rgba?\\(([^)]*)\\)/) || [, ""])[1].split(/[\\s,\\/]+/).filter(Boolean).map(Number);
          return parts.length < 3 ? null : [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
        };
        const over = (top, under, alpha) => under.map((v, i) => v * (1 - alpha) + top[i] * alpha);
        const ground = element => {
          const layers = [];
          for (let e = element; e; e = e.parentElement) {
            const c = parse(getComputedStyle(e).backgroundColor);
            if (c && c[3] > 0) { layers.push(c); if (c[3] >= 1) break; }
          }
          return layers.reverse().reduce((under, c) => over(c, under, c[3]), [255, 255, 255]);
        };
        const luminance = rgb => rgb.map(v => (v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)
                                    .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
        const texts = [];
        for (const e of document.querySelectorAll("body *")) {
          const own = ["INPUT", "TEXTAREA"].includes(e.tagName) ? e.value
              : [...e.childNodes].filter(n => n.nodeType === 3).map(n => n.data).join("");
          const box = e.getBoundingClientRect();
          if (!own.trim() || !e.checkVisibility() || box.width <= 1 || box.height <= 1) continue;
          let alpha = parse(getComputedStyle(e).color)[3];
          for (let a = e; a; a = a.parentElement) alpha *= Number(getComputedStyle(a).opacity);
          const back = ground(e);
          const text = over(parse(getComputedStyle(e).color), back, alpha);
          const [light, dark] = [luminance(text), luminance(back)].sort((a, b) => b - a);
          texts.push([own.trim().slice(0, 40), (light + 0.05) / (dark + 0.05),
                      e.matches(":disabled, [aria-disabled=true] *, [aria-disabled=true]")]);
        }
        return texts;
    """

    def test_every_text_stands_out_in_either_colour_scheme(self):
        def menu():
            self.driver.find_element(By.CSS_SELECTOR, ".tk-menu-title").click()

        def warning():
            menu()  # closes it again
            self.add("a", "Альфа:маг:9")

        def windows():
            self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open] .tk-box-ok").click()
            for menu_title, item in (("Битва", "Повторить битву…"), ("Битва", "Шансы на победу…"),
                                     ("Справка", "Справка")):
                self.choose(menu_title, item)

        views = [("Состав", lambda: self.tab("Состав").click()),
                 ("Битва", lambda: self.tab("Битва").click()),
                 ("Результаты", lambda: self.tab("Результаты").click()),
                 ("меню", menu), ("предупреждение", warning),
                 ("окна", windows)]
        try:
            for scheme in ("light", "dark"):
                self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                    "features": [{"name": "prefers-color-scheme", "value": scheme}]})
                self.open(self.LINK)
                # The window itself is drawn in the scheme: dark on a dark one.
                red, green, blue = (int(part) for part in self.driver.execute_script(
                    "return getComputedStyle(document.querySelector('.tk-main')).backgroundColor"
                    ".match(/\\d+/g).slice(0, 3)"))
                self.assertEqual(0.2126 * red + 0.7152 * green + 0.0722 * blue < 96,
                                 scheme == "dark", (red, green, blue))
                for view, show in views:
                    show()
                    texts = self.driver.execute_script(self.CONTRASTS)
                    self.assertGreater(len(texts), 3, view)
                    # A control that takes no input is shown greyed, as
                    # WCAG allows; every other text reads at 4.5:1 or more.
                    faint = [(text, round(ratio, 2)) for text, ratio, disabled in texts
                             if ratio < 4.5 and not disabled]
                    self.assertEqual(faint, [], f"{scheme}, {view}")
                    if view == "Состав" and scheme == "dark":
                        window = self.driver.find_element(By.CSS_SELECTOR, ".tk-main")
                        self.assertTrue(window.screenshot(str(ARGS.pictures / "window-dark.png")))
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_a_narrow_window_lays_its_controls_out_for_its_width(self):
        self.driver.set_window_size(412, 860)
        try:
            self.open("#seed=42")
            right, room, wide = self.driver.execute_script(
                "return [document.querySelector('.tk-main').getBoundingClientRect().right,"
                " document.documentElement.clientWidth,"
                " document.documentElement.scrollWidth > document.documentElement.clientWidth]")
            self.assertLessEqual(right, room)
            self.assertFalse(wide)
            # Nothing is drawn smaller than designed; the fields take the
            # window's width, the attackers' column above the defenders'.
            self.assertEqual(self.driver.execute_script(
                "return [...document.querySelectorAll('.tk-main *')].filter(e => e.currentCSSZoom !== 1)"
                ".length"), 0)
            first, second = (self.driver.execute_script(self.RECT, self.control(name))
                             for name in ("Имя атакующего", "Имя защищающегося"))
            self.assertLess(first[3], second[1])
            self.assertEqual(first[0], second[0])
            self.assertGreater(first[2] - first[0], room - 60)
            # Still used by touch: a fighter added, a battle played.
            self.add("a", "Альфа:маг:2")
            self.add("d", "Бета:боец:3")
            self.tab("Битва").click()
            self.control("Начать битву").click()
            status, text, _ = cli("--seed", "42", "-a", "Альфа:маг:2", "-d", "Бета:боец:3")
            self.assertEqual(self.value("Журнал битвы") + "\n" + self.value("Результаты битвы"), text)
            self.tab("Состав").click()
            self.driver.execute_script("scrollTo(0, 0)")
            self.driver.save_screenshot(str(ARGS.pictures / "window-narrow.png"))
        finally:
            self.driver.set_window_size(1280, 900)

    # Where the window's frame is drawn and whether anything of it scrolls:
    # the frame itself, or the page beside it.
    PLACE = """
        const frame = arguments[0], r = frame.getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight,
                frame.scrollWidth > frame.clientWidth || frame.scrollHeight > frame.clientHeight,
                document.documentElement.scrollWidth > innerWidth];
    """

    def click_where_drawn(self, element):
        """A click at the middle of where the element is drawn, as a finger's."""
        x, y, hit = self.driver.execute_script(
            "arguments[0].scrollIntoView({block: 'nearest'});"
            "const r = arguments[0].getBoundingClientRect(), x = r.left + r.width / 2,"
            " y = r.top + r.height / 2;"
            "return [x, y, arguments[0].contains(document.elementFromPoint(x, y))]", element)
        self.assertTrue(hit, element.text)
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y)).click()
        actions.perform()

    def view(self, width, height):
        """The page's view at exactly that size, as a screen of it shows the page."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    CUT_LABELS = """
        return [...arguments[0].querySelectorAll('.tk-label')]
            .filter(l => l.scrollWidth > l.clientWidth || l.scrollHeight > l.clientHeight)
            .map(l => l.textContent);
    """

    RECT = "const r = arguments[0].getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]"

    def drag(self, element, dx, dy):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to(element).pointer_down().move_by(dx, dy).pointer_up()
        actions.perform()

    def test_secondary_windows_move_by_their_title_and_leave_the_main_window_working(self):
        self.open("#seed=42")
        self.choose("Битва", "Шансы на победу…")
        odds = self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-dialog[open]")
        title = odds.find_element(By.CSS_SELECTOR, ".tk-title")
        before = self.driver.execute_script(self.RECT, odds)
        self.drag(title, -30, -20)
        after = self.driver.execute_script(self.RECT, odds)
        for moved, by in zip([b - a for a, b in zip(before, after)], [-30, -20, -30, -20]):
            self.assertAlmostEqual(moved, by, delta=1.5)
        # Dragged by its title past the view's corner, it goes partly out
        # of the view, its title bar still in it to be dragged back.
        width, height = self.driver.execute_script(
            "const e = document.documentElement; return [e.clientWidth, e.clientHeight]")
        actions = ActionBuilder(self.driver)
        grip = self.driver.execute_script("return 10 - arguments[0].getBoundingClientRect().width / 2", title)
        actions.pointer_action.move_to(title, grip, 0).pointer_down()
        actions.pointer_action.move_to_location(width - 2, height - 2).pointer_up()
        actions.perform()
        left, _, _, bottom = self.driver.execute_script(self.RECT, title)
        room, below = self.driver.execute_script("return [innerWidth - 64, innerHeight]")
        # Within a pixel: the window is placed at its drawn scale.
        self.assertAlmostEqual(left, room, delta=1.5)
        self.assertAlmostEqual(bottom, below, delta=1.5)
        self.assertGreater(self.driver.execute_script(self.RECT, odds)[3], below)
        # The main window answers while the odds window is open, where it is
        # not covered: a fighter is added, and a click reaches «Добавить».
        self.add("a", "Альфа:маг:2")
        self.assertIn("Альфа", self.value("Состав атакующих"))
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "dialog[open]"), [odds])
        # The window last clicked stands in front.
        self.choose("Битва", "Повторить битву…")
        replay = [d for d in self.driver.find_elements(By.CSS_SELECTOR, "dialog.tk-dialog[open]")
                  if d != odds][0]
        front = "return +arguments[0].style.zIndex > +arguments[1].style.zIndex"
        self.assertTrue(self.driver.execute_script(front, replay, odds))
        self.drag(title, -10, 0)
        self.assertTrue(self.driver.execute_script(front, odds, replay))
        # Esc closes the window that has the focus, the × the other.
        self.driver.execute_script("arguments[0].querySelector('[tabindex]').focus()", odds)
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "dialog[open]"), [replay])
        replay.find_element(By.CSS_SELECTOR, ".tk-close").click()
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "dialog[open]"), [])

    def test_every_window_fits_the_view_and_takes_clicks_where_drawn(self):
        def odds():
            self.replace("Число битв", "10000000")
            self.replace("Зерно расчёта", "11")
            self.click_where_drawn(self.control("Начать расчёт"))
            WebDriverWait(self.driver, 60).until(
                lambda d: d.execute_script(
                    "return document.querySelector('[aria-label=\"Ход расчёта\"]').value") > 0)
            self.click_where_drawn(self.control("Остановить расчёт"))
            WebDriverWait(self.driver, 60).until(lambda d: self.status().startswith("Остановлено"))

        def replay():
            # An empty key is refused in a box of its own, which fits too.
            self.click_where_drawn(self.control("Сыграть битву с ключом"))
            box = self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open]")
            place = self.driver.execute_script(self.PLACE, box)
            self.assertTrue(0 <= place[0] and 0 <= place[1] and place[2] <= place[4]
                            and place[3] <= place[5], place)
            self.click_where_drawn(box.find_element(By.CSS_SELECTOR, ".tk-box-ok"))
            self.assertEqual(self.boxes(), [])

        def warning():
            # A text taller than the view scrolls in its place, the OK still in sight.
            box = self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-box[open]")
            self.driver.execute_script(
                "arguments[0].querySelector('.tk-box-text').textContent = 'Слово '.repeat(3000)", box)
            place = self.driver.execute_script(self.PLACE, box)
            self.assertTrue(0 <= place[1] and place[3] <= place[5], place)
            self.click_where_drawn(box.find_element(By.CSS_SELECTOR, ".tk-box-ok"))

        def close():
            self.click_where_drawn(self.driver.find_element(By.CSS_SELECTOR, "dialog[open] .tk-close"))
            self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "dialog[open]"), [])

        windows = [
            ("odds", lambda: self.choose("Битва", "Шансы на победу…"), "dialog.tk-dialog[open]", odds),
            ("replay", lambda: self.choose("Битва", "Повторить битву…"), "dialog.tk-dialog[open]",
             replay),
            ("help", lambda: self.choose("Справка", "Справка"), "dialog.tk-dialog[open]", close),
            # A long warning, wrapped within the view.
            ("warning", lambda: self.add("a", "Альфа:маг:9"), "dialog.tk-box[open]", warning),
        ]
        fragment = "#" + "&".join(f"{side[1]}={fighter}" for side, fighter
                                  in zip(self.ODDS_TEAMS[::2], self.ODDS_TEAMS[1::2]))
        try:
            for width, height in ((412, 915), (1024, 768)):
                self.view(width, height)
                for name, show, frame, use in windows:
                    with self.subTest(window=name, size=f"{width}x{height}"):
                        self.open(fragment)
                        show()
                        place = self.driver.execute_script(
                            self.PLACE, self.driver.find_element(By.CSS_SELECTOR, frame))
                        self.assertEqual(place[4:6], [width, height])
                        left, top, right, bottom, _, _, scrolled, page_scrolled = place
                        self.assertTrue(0 <= left and 0 <= top and right <= width
                                        and bottom <= height, place)
                        self.assertFalse(scrolled or page_scrolled, place)
                        # Each label shows its whole caption, wrapped where it is long.
                        self.assertEqual(self.driver.execute_script(
                            self.CUT_LABELS, self.driver.find_element(By.CSS_SELECTOR, frame)), [])
                        self.driver.save_screenshot(
                            str(ARGS.pictures / f"fit-{name}-{width}x{height}.png"))
                        use()
                        self.assertEqual(self.boxes(), [])
            # A window open when the view changes fits the new one.
            self.open(fragment)
            self.choose("Битва", "Шансы на победу…")
            self.view(412, 915)
            frame = self.driver.find_element(By.CSS_SELECTOR, "dialog.tk-dialog[open]")
            WebDriverWait(self.driver, 10).until(
                lambda d: d.execute_script(self.PLACE, frame)[2] <= 412)
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--bin", type=pathlib.Path, required=True)
    parser.add_argument("--pictures", type=pathlib.Path, required=True)
    ARGS, rest = parser.parse_known_args()
    for program in ("tarvela-battles", "tarvela-battles-cli"):
        if not (ARGS.bin / program).is_file():
            sys.exit(f"page_test: {ARGS.bin / program} is missing: build the desktop's Release first")
    unittest.main(argv=[sys.argv[0], *rest])
