// An image file as a property value: the path of a picture on this machine.
// A type of its own rather than a string, so that whoever serialises
// properties knows a server path when it sees one and never hands it on.
#pragma once

#include <string>

namespace toolkit {

struct ImageFile {
    std::string path; // empty: no image

    bool operator==(const ImageFile&) const = default;
};

} // namespace toolkit
