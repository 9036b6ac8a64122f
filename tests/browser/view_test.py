"""A person plays through the browser view: from the main menu into mission 1 by clicks and
keys, wins it with the page's kill control, and the recording of it replays to PASS.

usage: view_test.py GEARBOTS_BINARY [SCREENSHOT_DIR]
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import headless_chromium  # noqa: E402

WAIT = 90  # seconds of the wall clock for any one page condition

# Reads of the page, run in the browser.
JS_HELPERS = """
window.t = {
  scene: () => document.getElementById('status').dataset.scene,
  control: (binding, arg) => document.querySelector(
      `#screen g.control[data-binding="${binding}"][data-arg="${arg || ''}"]`),
  // By the end of the path, as scripts name objects ("canvas_MC" is "Canvas/canvas_MC").
  panel: (path) => document.querySelector(
      `#screen g.panel[data-path="${path}"], #screen g.panel[data-path$="/${path}"]`),
  text: (path) => { const e = document.querySelector(
      `#screen text.display[data-path="${path}"], #screen text.display[data-path$="/${path}"]`);
                    return e ? e.textContent : null; },
  hero: () => { const h = document.querySelector('#world g.obj[data-kind="hero"]');
                return h ? [Number(h.dataset.x), Number(h.dataset.z)] : null; },
  stored: (key) => { const r = document.querySelector(`#stored tr[data-key="${key}"]`);
                     return r ? r.lastChild.textContent : null; },
};
"""


class Page:
    def __init__(self, driver, shots):
        from selenium.webdriver.support.ui import WebDriverWait
        self.d = driver
        self.shots = shots
        self.wait = WebDriverWait(driver, WAIT, poll_frequency=0.05)

    def js(self, expr):
        return self.d.execute_script("if (!window.t) {" + JS_HELPERS + "} return " + expr)

    def until(self, expr, what):
        try:
            return self.wait.until(lambda _: self.js(expr))
        except Exception:
            if self.shots:
                self.d.save_screenshot(os.path.join(self.shots, "failure.png"))
            status = self.js("document.getElementById('status').textContent")
            result = self.js("document.getElementById('result').textContent")
            raise AssertionError(f"timed out waiting for {what} (status: {status}; last: {result})")

    def tap(self, binding, arg=""):
        """Clicks the control bound to that operation once the game would take the press."""
        self.until(f"t.control('{binding}', '{arg}') && "
                   f"t.control('{binding}', '{arg}').dataset.ok === 'true'",
                   f"a control for {binding} {arg} that takes a press")
        # The screen is redrawn as it changes, so the click goes where the control is drawn,
        # as a mouse would, rather than to an element that may be replaced meanwhile.
        x, y = self.js(f"""(() => {{ const c = t.control('{binding}', '{arg}');
            c.scrollIntoView({{block: 'center'}});
            const r = c.querySelector('rect').getBoundingClientRect();
            return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; }})()""")
        from selenium.webdriver.common.action_chains import ActionChains
        actions = ActionChains(self.d)
        actions.w3c_actions.pointer_action.move_to_location(x, y)
        actions.w3c_actions.pointer_action.click()
        actions.perform()

    def click_at(self, css):
        """A mouse click where the element is drawn."""
        from selenium.webdriver.common.action_chains import ActionChains
        x, y = self.js(f"""(() => {{ const e = document.querySelector('{css}');
            e.scrollIntoView({{block: 'center'}});
            const r = e.getBoundingClientRect();
            return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; }})()""")
        actions = ActionChains(self.d)
        actions.w3c_actions.pointer_action.move_to_location(x, y)
        actions.w3c_actions.pointer_action.click()
        actions.perform()

    def click(self, css):
        self.d.find_element("css selector", css).click()

    def shot(self, name, css):
        if self.shots:
            self.d.find_element("css selector", css).screenshot(os.path.join(self.shots, name))


def start_view(binary, store):
    view = subprocess.Popen([binary, "view", "--port", "0", "--store", store, "--speed", "20"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    line = view.stdout.readline()
    match = re.search(r"serving (http://\S+)", line)
    if not match:
        view.kill()
        raise AssertionError(f"gearbots view printed no address: {line!r}")
    return view, match.group(1)


def check_full_screen_ad(page):
    """The app-open ad covers the main menu, naming its kind, network and unit."""
    page.until("document.querySelector('#screen g.fullscreen-ad')", "the app-open ad")
    ad = page.js("(() => { const a = document.querySelector('#screen g.fullscreen-ad');"
                 " return [a.dataset.kind, a.dataset.network, a.dataset.unit]; })()")
    assert ad[0] == "app-open" and ad[1] == "primary" and ad[2], f"the ad at start: {ad}"
    page.shot("screen-ad.png", "#screen")


def check_banner(page):
    """Robot selection shows the small banner at the top."""
    page.until("document.querySelector('#screen g.banner')", "a banner")
    banner = page.js("""(() => { const b = document.querySelector('#screen g.banner');
        const r = b.querySelector('rect');
        return [b.dataset.pos, Number(r.getAttribute('x')), Number(r.getAttribute('y')),
                Number(r.getAttribute('width')), Number(r.getAttribute('height'))]; })()""")
    pos, x, y, w, h = banner
    assert (w, h) in [(320, 50), (300, 250)], f"banner size {w}x{h}"
    # The anchors of a 960x540 screen.
    want_x = 0 if "left" in pos else 960 - w if "right" in pos else (960 - w) / 2
    want_y = 0 if pos.startswith("top") else 540 - h if pos.startswith("bottom") else (540 - h) / 2
    assert (x, y) == (want_x, want_y), f"banner at {pos} drawn at {x},{y}"
    assert (pos, w, h) == ("top", 320, 50), f"robot selection's banner: {pos} {w}x{h}"
    page.shot("screen-banner.png", "#screen")


def road_to_mission(page):
    page.tap("Handle.play")
    page.until("t.scene() === 'InappScene'", "the robot selection")
    check_banner(page)
    page.tap("inapppurchase.Play")
    page.until("t.scene() === 'LevelManager'", "the mission list")
    page.tap("LevelManager.MadClick", "1")
    page.until("t.scene() === 'Loading'", "the loading screen")
    page.tap("loading_handler.SkipButton")  # a fresh store stops at the tutorial window
    page.until("t.scene() === 'MainScene'", "mission 1")
    page.tap("vGameController.Continue")
    page.until("t.panel('mobile_control')", "the mission's controls")


def refused_press(page):
    """A greyed control still takes a click: the game refuses the tap and the page says why."""
    css = '#screen g.control[data-path$="/Fly_button"]'
    page.until(f"document.querySelector('{css}') && "
               f"document.querySelector('{css}').dataset.ok === 'false'", "the greyed fly control")
    page.click_at(css + " rect")
    page.until("document.getElementById('result').dataset.status === 'refused'",
               "the refusal of the press")
    why = page.js("document.getElementById('result').textContent")
    assert "Fly_button has its image off" in why, f"the refusal says: {why}"


def hero_moves_while_key_held(page):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    page.until("t.hero()", "the hero on the map")
    page.shot("world.png", "#world")
    start = page.js("t.hero()")
    page.d.find_element("tag name", "body").click()
    ActionChains(page.d).key_down(Keys.ARROW_UP).perform()
    page.until(f"Math.hypot(t.hero()[0] - {start[0]}, t.hero()[1] - {start[1]}) > 1",
               "the hero's marker to move while the key is held")
    ActionChains(page.d).key_up(Keys.ARROW_UP).perform()
    page.until("document.querySelector('#log div[data-kind=\"cmd\"][data-status=\"ok\"]') && "
               "[...document.querySelectorAll('#log div')].some((d) => d.textContent.includes("
               "'stick 0 0: ok'))", "the stick's release")
    # A click on the hero's marker inspects it.
    page.click_at('#world g.obj[data-kind="hero"] circle')
    page.until("document.getElementById('selected').textContent.includes('RobotHero')",
               "the hero in the inspector")
    assert "health" in page.js("document.getElementById('selected').textContent")
    page.shot("world-moved.png", "#world")


def win(page):
    page.click('button[data-line="kill $enemies_count"]')
    page.until("t.panel('canvas_MC')", "the completion screen")
    gain = page.js("t.text('canvas_MC/Score_Gain')")
    assert gain is not None and gain.strip(), f"completion screen shows no coins gained: {gain!r}"
    coins = page.until("t.stored('Score')", "the stored coins")
    assert int(coins) > 0, f"coins after the win: {coins}"
    assert page.js("t.stored('Level1')") == "1", "mission 1 not stored as completed"
    page.shot("screen.png", "#screen")
    return gain, coins


def record_and_replay(page, binary, run_dir):
    page.click("#record")
    page.until("document.getElementById('download').hidden === false", "the recording")
    text = page.d.execute_async_script(
        "const done = arguments[0];"
        "fetch('/api/recording').then((r) => r.text()).then(done);")
    assert "expect scene MainScene" in text, "the recording ends without the state's checks"
    script = os.path.join(run_dir, "recorded.play")
    with open(script, "w") as f:
        f.write(text)
    replay = subprocess.run([binary, "run", script], capture_output=True, text=True, timeout=300)
    assert replay.returncode == 0 and "PASS" in replay.stdout, \
        f"the recording does not replay to PASS:\n{replay.stdout}{replay.stderr}"


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    why = headless_chromium.missing()
    if why:
        print(f"SKIP: {why}")
        return headless_chromium.SKIP
    binary = os.path.abspath(sys.argv[1])
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="gearbots-view-") as run_dir:
        view, address = start_view(binary, os.path.join(run_dir, "store.db"))
        try:
            with headless_chromium.Browser() as driver:
                driver.get(address)
                page = Page(driver, shots)
                # Real time while the ads are looked at: the app-open ad is on screen for 5 s.
                page.click('button[data-speed="1"]')
                page.until("document.getElementById('status').textContent.includes('x1 ')"
                           " || document.getElementById('status').textContent.endsWith('x1')",
                           "real time")
                page.click("#record")  # relaunches: the recording starts from a fresh process
                page.until("document.getElementById('record').classList.contains('on')",
                           "the recording to start")
                check_full_screen_ad(page)
                page.click('button[data-speed="100"]')
                page.until("t.scene() === 'MainMenu'", "the main menu")
                road_to_mission(page)
                refused_press(page)
                hero_moves_while_key_held(page)
                gain, coins = win(page)
                for name, css in [("inspector.png", "main > div:last-child > section:last-child"),
                                  ("log.png", "#log"), ("input.png", "main > div:last-child"),
                                  ("header.png", "header")]:
                    page.shot(name, css)
                record_and_replay(page, binary, run_dir)
                print(f"won mission 1: completion screen shows {gain!r}, coins {coins}; "
                      "the recording replays to PASS")
        finally:
            view.terminate()
            out, _ = view.communicate(timeout=30)
        assert view.returncode == 0, f"gearbots view ended with {view.returncode}: {out}"
        assert "stopped after" in out, f"gearbots view did not stop cleanly: {out}"
    print("PASS view_test")
    return 0


if __name__ == "__main__":
    sys.exit(main())
