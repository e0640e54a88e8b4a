#!/usr/bin/python3
"""File > Open as a person meets it: the menu, the Open dialog, a file whose name is not UTF-8.

Run by open_dialog_gui.sh inside Xvfb with a window manager and the accessibility bus. The
program must already be running; FOLDER holds a record file named b"caf\\xe9.TRec" and a folder
b"d\\xff". Keys go through xdotool to the focused window, so the dialog is driven by keyboard.
"""
import os
import subprocess
import sys
import time

import pyatspi

FOLDER = sys.argv[1]
SHOTS = sys.argv[2] if len(sys.argv) > 2 else None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def app():
    desk = pyatspi.Registry.getDesktop(0)
    for i in range(desk.childCount):
        a = desk.getChildAtIndex(i)
        if a is not None and a.name in ('tessaro', 'Tessaro Communication Tool'):
            return a
    return None


def wait_for(what, find, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = find()
        except Exception:  # the tree changes under us while windows open and close
            found = None
        if found:
            return found
        time.sleep(0.3)
    sys.exit('timed out waiting for ' + what)


def node(root, role, name):
    return next((n for n in walk(root) if n.getRoleName() == role and n.name == name), None)


def keys(*names):
    subprocess.run(['xdotool', 'key', '--delay', '60', *names], check=True)
    time.sleep(0.4)


def shot(name):
    if SHOTS:
        subprocess.run(['import', '-window', 'root', os.path.join(SHOTS, name)], check=True)


program = wait_for('the program', app)
wait_for('the main window', lambda: next((n for n in walk(program) if n.getRoleName() == 'frame'
                                          and n.name.startswith('Tessaro')), None))

# A press that opens a modal dialog does not return until it closes: press from another process.
presser = subprocess.Popen([sys.executable, '-c', '''
import pyatspi
desk = pyatspi.Registry.getDesktop(0)
a = next(desk.getChildAtIndex(i) for i in range(desk.childCount)
         if desk.getChildAtIndex(i).name in ('tessaro', 'Tessaro Communication Tool'))
def walk(n):
    yield n
    for i in range(n.childCount):
        yield from walk(n.getChildAtIndex(i))
item = next(n for n in walk(a) if n.getRoleName() == 'menu item' and n.name == 'Open...')
item.queryAction().doAction(0)
'''])

dialog = wait_for('the Open dialog', lambda: node(program, 'dialog', 'Open Record File'))
location = wait_for('the Look in field', lambda: node(dialog, 'text', 'Look in'))
for role, name in [('push button', 'Up'), ('list', 'Folder contents'),
                   # A combo box on Linux is named by the text it shows (Qt's rule).
                   ('combo box', 'Record File (*.TRec)'), ('push button', 'Open'),
                   ('push button', 'Cancel')]:
    if node(dialog, role, name) is None:
        print([(n.getRoleName(), n.name) for n in walk(dialog)])
        sys.exit('no %s named %r in the dialog' % (role, name))

# A name that is not there is said so, and the dialog stays.
location.queryComponent().grabFocus()
time.sleep(0.3)
keys('ctrl+a')
subprocess.run(['xdotool', 'type', '--delay', '30', FOLDER + '/none'], check=True)
keys('Return')
wait_for('the message', lambda: node(dialog, 'label', FOLDER + '/none does not exist.'))
shot('open-dialog-message.png')

# Type the folder, Enter goes there.
keys('ctrl+a')
subprocess.run(['xdotool', 'type', '--delay', '30', FOLDER], check=True)
keys('Return')
entries = node(dialog, 'list', 'Folder contents')


def shown():
    return [entries.getChildAtIndex(i).name for i in range(entries.childCount)]


expected = ['d\\xFF', 'caf\\xE9.TRec', 'plain.TRec']
wait_for('the folder listed', lambda: shown() == expected, timeout=5)
print('listed:', shown())
shot('open-dialog.png')

# Tab to the list, the second entry is the file, Enter opens it.
keys('Tab', 'Tab', 'Home', 'Down')
keys('Return')
wait_for('the dialog to close', lambda: node(program, 'dialog', 'Open Record File') is None)
title = wait_for('the Record view of the file',
                 lambda: next((n.name for n in walk(program) if n.getRoleName() == 'frame'
                               and 'Record[caf\ufffd]' in n.name), None))
print('opened:', title)
alert = next((n for n in walk(program) if n.getRoleName() in ('alert', 'dialog')), None)
if alert is not None:
    sys.exit('a message came up: %r' % alert.name)
shot('record-view.png')
presser.wait(timeout=10)
print('ok')
