#pragma once
// Document text exactly as DocumentToText gives it, written into one buffer kept from call to call:
// a backend that stores document after document allocates nothing for the text once the buffer
// has grown to the size of the documents it stores.
#include <string>

#include "platform/db/DocumentDatabase.h"

namespace platform {

class DocumentTextWriter {
public:
    DocumentTextWriter();
    DocumentTextWriter(const DocumentTextWriter&) = delete;
    DocumentTextWriter& operator=(const DocumentTextWriter&) = delete;

    // The document's text; valid until the next call.
    const std::string& Write(const Document& document);
    // The text of the last Write.
    const std::string& text() const { return text_; }

private:
    std::string text_;
    nlohmann::detail::serializer<Document> serializer_;
};

}  // namespace platform
