#!/usr/bin/env python3
"""The toolkit's paint box in the page, in headless Chromium.

paint_test.py --page PAINT_PAGE

The test page (paint_page.cpp) draws a known picture of sharp edges. At a
device pixel ratio of 1 and then 2, set while the page stays open, the
canvas holds the device's pixels and every edge falls on them; its picture
saved through the save dialog, or to a file of the program's choosing, is a
download of that very PNG under the name given.
"""
import argparse
import base64
import os
import pathlib
import struct
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# The shared helpers are read from the source folder, which the tests leave as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).parent))
from page_test import chromium, load_server, take_download  # noqa: E402

ARGS = None

GROUND, RED, BLUE, GREEN = (255, 255, 224), (200, 0, 0), (0, 0, 200), (0, 128, 0)
# The box is 120 x 60 of the form's pixels. Points of the picture, in the
# form's pixels, and the colour of the device pixels that cover each: the
# square's corners and the pixels just outside them, the line's row and the
# rows on either side, a side of the frame and its inside.
POINTS = [((10, 10), RED), ((29, 29), RED), ((9, 10), GROUND), ((30, 29), GROUND),
          ((5, 40), BLUE), ((119, 40), BLUE), ((5, 39), GROUND), ((5, 41), GROUND),
          ((60, 15), GREEN), ((89, 29), GREEN), ((61, 15), GROUND), ((75, 11), GROUND)]


def png_size(data):
    """The width and height a PNG file's header gives."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"not a PNG: {data[:16]!r}")
    return struct.unpack(">II", data[16:24])


class PaintBoxTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = load_server().serve(ARGS.page)
        cls.driver = chromium("--window-size=800,600")
        cls.downloads = tempfile.TemporaryDirectory()
        cls.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": cls.downloads.name})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.downloads.cleanup()

    def ratio(self, ratio):
        # As a zoom does: more device pixels to each of the page's, and so
        # fewer of the page's across the window (Chromium looks at its media
        # queries again only when the page's size changes).
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 800 // ratio, "height": 600 // ratio, "deviceScaleFactor": ratio,
            "mobile": False})

    def canvas(self):
        return self.driver.find_element(By.CSS_SELECTOR, "canvas.tk-paint")

    def pixel(self, x, y):
        return tuple(self.driver.execute_script(
            "return [...arguments[0].getContext('2d').getImageData(arguments[1], arguments[2], 1, 1)"
            ".data].slice(0, 3)", self.canvas(), x, y))

    def downloaded(self, name):
        return take_download(self, self.downloads.name, name)

    def watch_downloads(self):
        """From now on the page's downloads are counted as the page starts them: each is a
        click on a link of the file's name."""
        self.driver.execute_script(
            "window.offered = [];"
            "if (!window.watching) {"
            "  window.watching = true;"
            "  document.addEventListener('click', e => {"
            "    if (e.target instanceof HTMLAnchorElement && e.target.download)"
            "      offered.push(e.target.download);"
            "  }, true);"
            "}")

    def downloads_offered(self):
        """The names of the downloads the page started since watch_downloads, once every task
        the page had queued by now has run: a save hands its file to the browser in a task of
        its own, queued as the save's handler ends."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "setTimeout(() => done(window.offered), 0);")

    def test_sharp_at_each_ratio_and_saved_as_shown(self):
        self.ratio(1)
        self.driver.get(f"http://127.0.0.1:{self.server.server_port}/index.html")
        # The box paints itself once it stands in the page, unasked.
        for ratio in (1, 2):
            with self.subTest(ratio=ratio):
                # The ratio changes under the open page: the box paints anew.
                self.ratio(ratio)
                WebDriverWait(self.driver, 10).until(
                    lambda d: self.canvas().get_attribute("width") == str(120 * ratio)
                    and self.pixel(0, 0) == GROUND)
                self.assertEqual(self.driver.execute_script("return devicePixelRatio"), ratio)
                self.assertEqual(self.canvas().get_attribute("height"), str(60 * ratio))
                self.assertEqual(self.canvas().size, {"width": 120, "height": 60})
                # Each form pixel is ratio x ratio device pixels of one colour.
                for (x, y), colour in POINTS:
                    for dx in range(ratio):
                        for dy in range(ratio):
                            self.assertEqual(self.pixel(x * ratio + dx, y * ratio + dy), colour,
                                             (x, y, dx, dy))
                shown = base64.b64decode(self.driver.execute_script(
                    "return arguments[0].toDataURL('image/png').split(',')[1]", self.canvas()))
                for button, name in (("Сохранить картинку", "картинка.png"),
                                     ("Картинка окна", "окно.png")):
                    self.watch_downloads()
                    self.driver.find_element(By.XPATH, f'//button[text()="{button}"]').click()
                    saved = self.downloaded(name)
                    self.assertEqual(png_size(saved), (120 * ratio, 60 * ratio))
                    self.assertEqual(saved, shown)
                    # One download for each save, none twice.
                    self.assertEqual(self.downloads_offered(), [name])
                self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "dialog.tk-box[open]"), [])
                self.assertEqual(os.listdir(self.downloads.name), [])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", type=pathlib.Path, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])
