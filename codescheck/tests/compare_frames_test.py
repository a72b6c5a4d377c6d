#!/usr/bin/env python3
"""compare_frames.py on small hand-made frames: which differences pass a
tolerance and which fail, and which folder faults it names.

Run as: compare_frames_test.py SCRIPTS_LIB_FOLDER
"""
import io
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, sys.argv.pop(1))
import compare_frames  # noqa: E402

WIDTH, HEIGHT = 4, 3


def pam(pixels, width=WIDTH, height=HEIGHT):
    header = f"P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
    return header.encode("ascii") + bytes(pixels)


def grey_frame(level=100):
    return [level, level, level, 255] * (WIDTH * HEIGHT)


def changed(pixels, pixel, channel, delta):
    copy = list(pixels)
    copy[pixel * 4 + channel] += delta
    return copy


class CompareFramesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.first = pathlib.Path(self.folder.name, "first")
        self.second = pathlib.Path(self.folder.name, "second")
        self.first.mkdir()
        self.second.mkdir()

    def tearDown(self):
        self.folder.cleanup()

    def write(self, folder, name, data):
        pathlib.Path(folder, name).write_bytes(data)

    def compare(self, max_channel=0, max_share=0.0):
        out = io.StringIO()
        ok = compare_frames.compare(self.first, self.second, max_channel, max_share, out)
        return ok, out.getvalue()

    def test_tolerances(self):
        base = grey_frame()
        one_off = changed(base, pixel=5, channel=1, delta=1)
        three_pixels = changed(changed(changed(base, 0, 0, 2), 1, 2, -2), 2, 3, -1)
        # (second frame, max channel, max share, passes, text printed)
        cases = [
            (base, 0, 0.0, True, "largest channel difference 0, 0 of 12 pixels differ"),
            (one_off, 0, 0.0, False, "FAIL: a.pam: largest channel difference 1 (at most 0)"),
            (one_off, 1, 1 / 12, True, "largest channel difference 1, 1 of 12 pixels differ"),
            (one_off, 1, 0.05, False, "8.33% of the pixels differ (at most 5.00%)"),
            (three_pixels, 2, 0.25, True, "largest channel difference 2, 3 of 12 pixels differ"),
            (three_pixels, 1, 0.25, False, "FAIL: a.pam: largest channel difference 2 (at most 1)"),
            (grey_frame(200), 254, 0.99, False, "12 of 12 pixels differ"),
        ]
        for second, max_channel, max_share, passes, text in cases:
            with self.subTest(text=text, max_channel=max_channel, max_share=max_share):
                self.write(self.first, "a.pam", pam(base))
                self.write(self.second, "a.pam", pam(second))
                ok, out = self.compare(max_channel, max_share)
                self.assertEqual(ok, passes, out)
                self.assertIn(text, out)

    def test_every_frame_is_judged_on_its_own(self):
        base = grey_frame()
        for name in ("a-0.pam", "a-1.pam", "b-0.pam"):
            self.write(self.first, name, pam(base))
            self.write(self.second, name, pam(changed(base, 3, 0, 9) if name == "a-1.pam" else base))
        ok, out = self.compare(max_channel=4, max_share=1.0)
        self.assertFalse(ok)
        self.assertEqual([line for line in out.splitlines() if line.startswith("FAIL")],
                         ["FAIL: a-1.pam: largest channel difference 9 (at most 4), 8.33% of the pixels differ "
                          "(at most 100.00%)"])

    def test_folder_faults(self):
        base = pam(grey_frame())
        # (files in first, files in second, text printed)
        cases = [
            ({"a.pam": base, "b.pam": base}, {"a.pam": base}, "FAIL: b.pam only in"),
            ({"a.pam": base}, {"a.pam": base, "c.pam": base}, "FAIL: c.pam only in"),
            ({}, {}, "FAIL: no frames in"),
            ({"a.pam": base}, {"a.pam": pam([1] * 4 * 10, width=5, height=2)}, "FAIL: a.pam: 4x3x4 against 5x2x4"),
        ]
        for first_files, second_files, text in cases:
            with self.subTest(text=text):
                for folder in (self.first, self.second):
                    for path in folder.iterdir():
                        path.unlink()
                for name, data in first_files.items():
                    self.write(self.first, name, data)
                for name, data in second_files.items():
                    self.write(self.second, name, data)
                ok, out = self.compare(255, 1.0)
                self.assertFalse(ok, out)
                self.assertIn(text, out)

    def test_truncated_file_is_refused(self):
        self.write(self.first, "a.pam", pam(grey_frame()))
        self.write(self.second, "a.pam", pam(grey_frame())[:-1])
        with self.assertRaisesRegex(ValueError, "47 pixel bytes, expected 48"):
            self.compare(255, 1.0)


if __name__ == "__main__":
    unittest.main()
