/*
 * Page command messages appear over the page as ReadableText of the text.
 */
#include "ui/pages/PageCommands.h"

#include "protocol/ReadableText.h"
#include "ui/Prompts.h"

void PageCommandHost::ShowMessage(const std::string& text) {
    prompts::Message(&page_, QString::fromStdString(ReadableText(text)));
}
