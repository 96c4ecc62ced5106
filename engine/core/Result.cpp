#include "engine/core/Result.h"

#include "engine/core/Log.h"

namespace engine {

std::string Error::Message() const {
    // Names and keys from the file may hold anything: the message stays one line.
    std::string text = Printable(file, 400);
    if (!file.empty() && line > 0) {
        text += ':' + std::to_string(line);
        if (column > 0) text += ':' + std::to_string(column);
    }
    for (const std::string* part : {&place, &reason}) {
        if (part->empty()) continue;
        if (!text.empty()) text += ": ";
        text += Printable(*part, 400);
    }
    return text;
}

}  // namespace engine
