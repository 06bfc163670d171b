#include "platform/db/DocumentTextWriter.h"

namespace platform {

// The serializer keeps its output adapter (a shared pointer) for good, so no call makes a new one.
DocumentTextWriter::DocumentTextWriter()
    : serializer_(nlohmann::detail::output_adapter<char, std::string>(text_), ' ', Document::error_handler_t::replace) {
}

const std::string& DocumentTextWriter::Write(const Document& document) {
    text_.clear();
    serializer_.dump(document, false, false, 0);
    return text_;
}

}  // namespace platform
