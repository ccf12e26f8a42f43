#!/usr/bin/env python3
"""The odds window's speed in the page: battles per second on N workers
against one, measured in the same run in headless Chromium.

odds_page.py --site SITE [--workers N] [--cli PROGRAM]

Opens the page on seven fighters against seven (too many a side for the
exact solve, which would take a core of its own), offers it one core and
then N (navigator.hardwareConcurrency, by default the machine's), and
times «Начать» to «Готово» for the same battles (about eight seconds on one
worker), three times each; prints each best rate and their ratio, the
speed-up. With --cli, the command line (tarvela-battles-cli) plays the same
battles of the same teams on one thread (--odds N --jobs 1) three times in
the same run, and the page's one worker is set against its best rate.
"""
import argparse
import importlib.machinery
import importlib.util
import os
import pathlib
import subprocess
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ROOT = pathlib.Path(__file__).resolve().parents[1]
TEAMS = ("a=А:маг:ВК&a=Б:боец:1&a=В:вампир:3&a=Г:маг:4&a=Д:боец:5&a=Е:вампир:6&a=Ж:маг:7"
         "&d=З:вампир:1&d=И:маг:2&d=К:боец:2&d=Л:вампир:4&d=М:маг:5&d=Н:боец:6&d=О:вампир:7")


def serve(site):
    loader = importlib.machinery.SourceFileLoader("serve_site", str(ROOT / "scripts" / "serve-site"))
    spec = importlib.util.spec_from_loader("serve_site", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module.serve(site)


def control(driver, name):
    return driver.find_element(By.CSS_SELECTOR, f'[aria-label="{name}"]')


def run(driver, workers, battles):
    """Seconds from «Начать» to the report, the page offered `workers` cores."""
    driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride",
                           {"hardwareConcurrency": workers})
    field = control(driver, "Число битв")
    field.click()
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys(Keys.DELETE)
    field.send_keys(str(battles))
    start = control(driver, "Начать расчёт")
    begun = time.monotonic()
    start.click()
    WebDriverWait(driver, 600, poll_frequency=0.01).until(
        lambda d: d.execute_script(
            "return document.querySelector('dialog[open] [data-name=\"StatusLabel\"]')"
            ".textContent.startsWith('Готово')"))
    return time.monotonic() - begun


def cli_seconds(program, battles):
    """Seconds the command line takes for the same battles on one thread."""
    arguments = [program, "--odds", str(battles), "--jobs", "1", "--seed", "0", "--json"]
    for pair in TEAMS.split("&"):
        side, fighter = pair.split("=", 1)
        arguments += ["-a" if side == "a" else "-d", urllib.parse.unquote(fighter)]
    begun = time.monotonic()
    subprocess.run(arguments, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - begun


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", type=pathlib.Path, required=True)
    parser.add_argument("--workers", type=int, default=os.cpu_count())
    parser.add_argument("--cli", type=pathlib.Path)
    args = parser.parse_args()
    server = serve(args.site)
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--disable-gpu", "--window-size=1000,760"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(options=options)
    try:
        driver.get(f"http://127.0.0.1:{server.server_port}/index.html#{TEAMS}")
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(
            "return document.querySelector('.tk-main:not([hidden])') !== null"))
        for title in driver.find_elements(By.CSS_SELECTOR, ".tk-menu-title"):
            if title.text == "Битва":
                title.click()
        for item in driver.find_elements(By.CSS_SELECTOR, ".tk-menu-list:not([hidden]) .tk-menu-item"):
            if item.text.startswith("Шансы на победу"):
                item.click()
        # Enough battles for about eight seconds on one worker, next to which
        # starting the workers and the window's tenth of a second between looks
        # at them weigh little.
        rate = 200000 / run(driver, 1, 200000)
        battles = max(200000, int(rate * 8) // 1000 * 1000)
        best = {}
        cli = 0
        for _ in range(3):
            for workers in (1, args.workers):
                seconds = run(driver, workers, battles)
                best[workers] = max(best.get(workers, 0), battles / seconds)
            if args.cli:
                cli = max(cli, battles / cli_seconds(args.cli, battles))
        print(f"{battles} battles, 7 against 7, load average {os.getloadavg()[0]:.1f}")
        print(f"1 worker:   {best[1]:12.0f} battles/s")
        print(f"{args.workers} workers: {best[args.workers]:12.0f} battles/s")
        print(f"speed-up:   {best[args.workers] / best[1]:12.2f}x")
        if args.cli:
            print(f"command line, 1 thread: {cli:12.0f} battles/s")
            print(f"1 worker / 1 thread:    {best[1] / cli:12.2f}x")
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
