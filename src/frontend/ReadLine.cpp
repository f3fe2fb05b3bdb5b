// The game's only line input: prompt, editing loop, item check and "Redo from start".
#include "frontend/ReadLine.h"

#include "frontend/LineEditor.h"
#include "frontend/LineItem.h"
#include "frontend/LineView.h"

namespace sneer {

namespace {

// Acts on what one key text did; true when it ended the line (with Enter or a break).
bool Show(TextConsole& console, const LineEditor& editor, LineView& view, LineChange change) {
    switch (change.event) {
    case LineEvent::None: return false;
    case LineEvent::Edited:
        view.redraw(editor.text(), change.redrawFrom, change.oldLength);
        return false;
    case LineEvent::Beep: console.Beep(); return false;
    case LineEvent::Done:
    case LineEvent::Break:
        console.SetCursorShape(CursorShape::Hidden);
        view.goToEnd(editor.text().size());
        return true;
    }
    return false;
}

// Lets the player type and edit one line; true when Enter ended it, false after a break.
bool EditLine(TextConsole& console, LineEditor& editor, LineView& view) {
    for (;;) {
        // The cursor shows only while a key is awaited: small in overwrite mode, larger in insert.
        console.SetCursorShape(editor.insertMode() ? CursorShape::Block : CursorShape::Underline);
        view.showCursorAt(editor.cursor());
        for (const std::string& key : LineEditor::keysOf(console.WaitKeyPress())) {
            const LineChange change = editor.apply(key);
            if (Show(console, editor, view, change)) return change.event == LineEvent::Done;
        }
    }
}

}  // namespace

std::optional<std::string> ReadLine(TextConsole& console) {
    for (;;) {
        console.PrintText("? ");
        LineEditor editor;
        LineView view(console);
        if (!EditLine(console, editor, view)) {
            // Ctrl+C ends the program at once, right where the line ends; nothing else runs.
            console.PrintText("*Break*");
            console.EndProgram();
            return std::nullopt;
        }
        console.PrintLine("");
        if (std::optional<std::string> item = ParseLineItem(editor.text())) return item;
        // The message opens with a line break of its own after the one that ended the typed
        // line, so an empty row stands between the line and "Redo from start".
        console.PrintLine("");
        console.PrintText("Redo from start");
        console.PrintLine("");
    }
}

}  // namespace sneer
