#!/usr/bin/env python3
"""What a screen reader meets in Veltrane's window, read over AT-SPI.

scripts/e2e_accessibility.sh runs it with the window open on an Xvfb display
and both on a private accessibility bus; the only argument is the window's X
id. It checks the roles, names, values and actions of the controls, uses
them as a screen reader does (presses New, sets a box's value, presses a
colour label), walks the window with Tab and prints, for every stop, the
name, role and value of the object that took the focus, as Orca speaks them;
then it checks the value a clamped box tells and the focus the context menu
takes. The first difference ends it with "FAIL:" and exit code 1.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TITLE = "Veltrane V1.0"
FOCUSED = "object:state-changed:focused"
VALUE_CHANGED = "object:property-change:accessible-value"


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def pump(seconds):
    """Lets events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_until(what, condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.05)
        result = condition()
        if result:
            return result
    fail(f"timed out waiting for {what}")


class Heard:
    """The events of the listened kinds, in the order they came."""

    def __init__(self, *kinds):
        self.events = []
        pyatspi.Registry.registerEventListener(self.hear, *kinds)

    def hear(self, event):
        self.events.append(event)

    def take(self, kind):
        taken = [event for event in self.events if event.type == kind]
        self.events = [event for event in self.events if event.type != kind]
        return taken


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    return next((app for app in desktop if app is not None and app.name == TITLE), None)


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def find(root, name, role):
    for node in descendants(root):
        if node.name == name and node.getRoleName() == role:
            return node
    fail(f'no {role} named "{name}"')


def value_of(node):
    """The value a screen reader speaks after name and role."""
    role = node.getRoleName()
    if role == "spin button":
        return str(round(node.queryValue().currentValue))
    if role == "combo box":
        return node.queryText().getText(0, -1)
    if role == "radio button":
        return "checked" if node.getState().contains(pyatspi.STATE_CHECKED) else "not checked"
    return ""


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(node, name):
    names = actions_of(node)
    if name not in names:
        fail(f'"{node.name}" has no action {name}, only {names}')
    node.queryAction().doAction(names.index(name))


def spoken(node):
    return f"{node.name} | {node.getRoleName()} | {value_of(node)}"


def expect(what, actual, expected):
    if actual != expected:
        fail(f'{what} is "{actual}", expected "{expected}"')


def check_controls(app):
    print("== roles, names, values, actions and descriptions")
    # name, role, value, actions among its own, words of the description
    controls = [
        (TITLE, "frame", "", [], ""),
        ("Picture", "image", "", [], "No rectangles."),
        ("Rectangles", "combo box", "", ["Press"], ""),
        ("New", "push button", "", ["Press"], ""),
        ("X", "spin button", "0", ["Increase", "Decrease"], "0 to 500"),
        ("Y", "spin button", "0", ["Increase", "Decrease"], "0 to 500"),
        ("W", "spin button", "0", ["Increase", "Decrease"], "0 to 500"),
        ("H", "spin button", "0", ["Increase", "Decrease"], "0 to 500"),
        ("From", "label", "", ["Press"], "No rectangle selected"),
        ("To", "label", "", ["Press"], "No rectangle selected"),
        ("Back Color: red 0, green 0, blue 0", "label", "", ["Press"], "colour dialog"),
        ("Horizontal", "radio button", "checked", [], "Vertical lines"),
        ("Diamond 1 (\\)", "radio button", "not checked", [], "down to the right"),
        ("Diagonal 2 (/)", "radio button", "not checked", [], "down to the left"),
        ("Show Memory Image", "push button", "", ["Press"], ""),
    ]
    for name, role, value, actions, words in controls:
        node = find(app, name, role)
        expect(f"the role of {name}", node.getRoleName(), role)
        expect(f"the value of {name}", value_of(node), value)
        missing = [action for action in actions if action not in actions_of(node)]
        if missing:
            fail(f"{name} lacks the actions {missing}, has {actions_of(node)}")
        if words not in node.description:
            fail(f'the description of {name}, "{node.description}", does not say "{words}"')
    for name in ("X", "Y", "W", "H"):
        value = find(app, name, "spin button").queryValue()
        expect(f"the range of {name}", (value.minimumValue, value.maximumValue, value.minimumIncrement),
               (0.0, 500.0, 1.0))


def use_as_a_screen_reader_does(app):
    print("== New pressed, X set to 120 and To pressed through AT-SPI")
    rectangles = find(app, "Rectangles", "combo box")
    picture = find(app, "Picture", "image")
    do_action(find(app, "New", "push button"), "Press")
    wait_until("the new rectangle in the list", lambda: value_of(rectangles) == "Rect#0")
    expect("the list's name", rectangles.name, "Rectangles")
    find(app, "From: red 0, green 0, blue 0", "label")
    expect("the picture's description", picture.description,
           "Outline of 1 rectangle. Rect#0 selected: at 0, 0, 50 by 50, Horizontal, from black to white.")

    x = find(app, "X", "spin button")
    x.queryValue().currentValue = 120
    wait_until("X at 120", lambda: x.queryText().getText(0, -1) == "120")
    wait_until("the picture described at 120", lambda: "at 120, 0, 50 by 50" in picture.description)

    to = find(app, "To: red 255, green 255, blue 255", "label")
    do_action(to, "Press")
    dialog = wait_until("the colour dialog", lambda: next(
        (window for window in application() if window is not None and window.getRoleName() == "dialog"), None))
    print(f'   the press opened the {dialog.getRoleName()} "{dialog.name}"')
    key("Escape")
    wait_until("the colour dialog to close", lambda: all(
        window is None or window.getRoleName() != "dialog" for window in application()))
    expect("To after a cancelled dialog", to.name, "To: red 255, green 255, blue 255")


def focused_now(heard, what):
    """The one object that took the focus since the last call."""
    gained = wait_until(what, lambda: [event for event in heard.events
                                       if event.type == FOCUSED and event.detail1 == 1])
    pump(0.3)
    gained = [event for event in heard.take(FOCUSED) if event.detail1 == 1]
    if len(gained) != 1:
        fail(f"{what}: {len(gained)} objects took the focus: {[spoken(event.source) for event in gained]}")
    return gained[0].source


def walk_with_tab(app, heard, window_id):
    print("== the Tab walk: name | role | value of every stop, as Orca speaks it")
    expected = [
        "Rectangles | combo box | Rect#0",
        "New | push button | ",
        "Remove | push button | ",
        "X | spin button | 120",
        "Y | spin button | 0",
        "Render This | push button | ",
        "Horizontal | radio button | checked",
        "W | spin button | 50",
        "H | spin button | 50",
        "Test Render | push button | ",
        "Save | push button | ",
        "Render to Memory | push button | ",
        "Close | push button | ",
        "Show Memory Image | push button | ",
        "Rectangles | combo box | Rect#0",
    ]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    pump(0.5)
    rectangles = find(app, "Rectangles", "combo box")
    rectangles.queryComponent().grabFocus()
    wait_until("the focus on the list", lambda: rectangles.getState().contains(pyatspi.STATE_FOCUSED))
    pump(0.3)
    heard.take(FOCUSED)
    stops = [rectangles]
    print(f"   start  {spoken(stops[0])}")
    for step in range(1, len(expected)):
        key("Tab")
        stops.append(focused_now(heard, f"Tab {step}"))
        print(f"   Tab {step:<2} {spoken(stops[-1])}")
    for step, (stop, line) in enumerate(zip(stops, expected)):
        expect(f"stop {step} of the Tab walk", spoken(stop), line)


def announce_clamping(app, heard):
    print("== 700 typed into X, then Tab: X tells 500 as its new value")
    x = find(app, "X", "spin button")
    x.queryComponent().grabFocus()
    focused_now(heard, "the focus on X")
    heard.take(VALUE_CHANGED)
    key("ctrl+a")
    type_text("700")
    wait_until("700 in X", lambda: x.queryText().getText(0, -1) == "700")
    pump(0.3)
    told = [event for event in heard.take(VALUE_CHANGED) if event.source.name == "X"]
    if told:
        fail(f"typing told {len(told)} value changes; Orca would speak the keys twice")
    key("Tab")
    told = wait_until("a value change from X", lambda: [event for event in heard.events
                                                        if event.type == VALUE_CHANGED and event.source.name == "X"])
    expect("the value X tells", value_of(told[0].source), "500")
    expect("the focus after Tab", spoken(focused_now(heard, "the focus on Y")), "Y | spin button | 0")


def open_context_menu(app, heard):
    print("== Shift+F10: the menu's first item takes the focus")
    key("shift+F10")
    item = focused_now(heard, "the focus in the context menu")
    expect("the item with the focus", f"{item.name} | {item.getRoleName()}", "Open… | menu item")
    key("Escape")
    expect("the focus after Escape", spoken(focused_now(heard, "the focus back on Y")), "Y | spin button | 0")
    print("== Shift+F10, then F: From Color… opens the colour dialog")
    key("shift+F10")
    focused_now(heard, "the focus in the context menu")
    key("f")
    wait_until("the colour dialog", lambda: any(
        window is not None and window.getRoleName() == "dialog" for window in application()))
    key("Escape")
    wait_until("the colour dialog to close", lambda: all(
        window is None or window.getRoleName() != "dialog" for window in application()))


def main():
    window_id = sys.argv[1]
    app = wait_until(f'the application "{TITLE}" on the accessibility bus', application)
    heard = Heard(FOCUSED, VALUE_CHANGED)
    # Qt sends only the events someone listens to, and learns of a new
    # listener from the registry a moment later.
    pump(1.0)
    check_controls(app)
    use_as_a_screen_reader_does(app)
    walk_with_tab(app, heard, window_id)
    announce_clamping(app, heard)
    open_context_menu(app, heard)
    print("== Close pressed through AT-SPI")
    do_action(find(app, "Close", "push button"), "Press")


if __name__ == "__main__":
    main()
