// The game's only line input: prompt, editing loop, item check and "Redo from start".
// Coordinates: screen rows and columns, through LineView.
#include "frontend/ReadLine.h"

#include "frontend/LineEditor.h"
#include "frontend/LineItem.h"
#include "frontend/LineView.h"

namespace sneer {

namespace {

// Lets the player type and edit one line; true when Enter ended it, false after a break.
bool EditLine(TextConsole& console, LineEditor& editor, LineView& view) {
    for (;;) {
        // The cursor shows only while a key is awaited: small in overwrite mode, larger in insert.
        console.SetCursorShape(editor.insertMode() ? CursorShape::Block : CursorShape::Underline);
        view.ShowCursorAt(editor.cursor());
        const LineChange change = editor.Apply(console.WaitAnyKey());
        switch (change.event) {
        case LineEvent::None: break;
        case LineEvent::Edited:
            view.Redraw(editor.text(), change.redrawFrom, change.oldLength);
            break;
        case LineEvent::Beep: console.Beep(); break;
        case LineEvent::Done:
            console.SetCursorShape(CursorShape::Hidden);
            view.GoToEnd(editor.text().size());
            return true;
        case LineEvent::Break:
            console.SetCursorShape(CursorShape::Hidden);
            view.GoToEnd(editor.text().size());
            return false;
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
