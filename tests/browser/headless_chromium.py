"""Debian's headless Chromium under its driver, for the browser tests.

Chromium and chromedriver are found on PATH, or where GEARBOTS_CHROMIUM and
GEARBOTS_CHROMEDRIVER say. `missing()` tells why a test cannot run, so it can skip.
"""
import os
import shutil
import tempfile

SKIP = 77  # the return code CTest takes for a skipped test


def _find(setting, names):
    if os.environ.get(setting):
        return os.environ[setting]
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


def chromium_path():
    return _find("GEARBOTS_CHROMIUM", ["chromium", "chromium-browser"])


def chromedriver_path():
    return _find("GEARBOTS_CHROMEDRIVER", ["chromedriver"])


def missing():
    """Why no browser can be started here, or None when one can."""
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium is not installed"
    if not chromium_path():
        return "chromium is not on PATH (or set GEARBOTS_CHROMIUM)"
    if not chromedriver_path():
        return "chromedriver is not on PATH (or set GEARBOTS_CHROMEDRIVER)"
    return None


class Browser:
    """A headless Chromium on a fresh, empty profile; use it with `with`."""

    def __init__(self, width=1500, height=1400):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.profile = tempfile.mkdtemp(prefix="gearbots-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium_path()
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", f"--user-data-dir={self.profile}",
                     f"--window-size={width},{height}"]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            # Chromium's sandbox refuses to run as root.
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service(chromedriver_path()), options=options)

    def __enter__(self):
        return self.driver

    def __exit__(self, *exc):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        return False
