#pragma once
// One input from a browser, decoded and checked for form (not yet for
// meaning: whether the view exists and can take it is the dispatcher's call).

#include <cstdint>
#include <optional>
#include <string>

namespace server {

enum class InputType {
    Tap,             // id, x, y in the view's own coordinates
    Press,           // id: a button released inside
    Toggle,          // id, on
    SelectTab,       // id, index
    Back,            // id: the navigation bar's back button
    SelectRow,       // id (table), index (row)
    DeleteRow,       // id (table), index (row)
    Scroll,          // id (table or web view), x, y
    SearchText,      // id, text; base, source and edit when the browser sends them
    SearchEnd,       // id
    SearchButton,    // id
    SearchCancel,    // id
    SearchBookmark,  // id
    SelectSegment,   // id, index
    DialogButton,    // id (alert or sheet), index
    LoadFinished,    // id, text: the address shown, x, y: the page's content size
    LoadFailed,      // id, text: the address that could not be shown
    Navigate,        // id, text: the address of a followed link
    Acceleration,    // x, y, z in g
    Orientation,     // text: portrait, portraitUpsideDown, landscapeLeft, landscapeRight
};

struct InputEvent {
    InputType type = InputType::Tap;
    std::uint64_t id = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    int index = 0;
    bool on = false;
    std::string text;
    // A search text edit: the text the browser's field held before it, and
    // the browser's name and number for it (empty and 0 when not sent).
    std::optional<std::string> base;
    std::string source;
    std::uint64_t edit = 0;
};

}  // namespace server
