#include "engine/core/Result.h"

namespace engine {

std::string Error::Message() const {
    std::string text = file;
    if (!file.empty() && line > 0) {
        text += ':' + std::to_string(line);
        if (column > 0) text += ':' + std::to_string(column);
    }
    for (const std::string* part : {&place, &reason}) {
        if (part->empty()) continue;
        if (!text.empty()) text += ": ";
        text += *part;
    }
    return text;
}

}  // namespace engine
