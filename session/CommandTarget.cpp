/*
 * Fills a page from a LOAD update by setting only the members the update holds, so an absent
 * member leaves the page's field as it was.
 */
#include "session/CommandTarget.h"

void LoadOntoPage(CommandTarget& page, PagerModel model, const PageUpdate& update) {
    // Capcode numbers start at 1 and the update's array at 0: number 1 reads capcodes[0].
    for (int number = 1; number <= 7; ++number)
        if (const auto& capcode = update.capcodes[size_t(number - 1)]) page.SetCapcode(number, *capcode);
    if (update.baudRate) page.SetField(PageField::BaudRate, *update.baudRate);
    if (update.frequency) page.SetField(PageField::Frequency, *update.frequency);
    if (update.serialNumber) page.SetField(PageField::SerialNumber, *update.serialNumber);
    // The model is passed on to the target, and PageModelTarget drops it and passes only the Mode
    // text.
    if (update.systemMode) page.SelectModeWithItsBaseIdList(model, *update.systemMode);
    if (update.multiple) page.SetField(PageField::Multiple, *update.multiple);
    if (update.alert) page.SetField(PageField::Alert, *update.alert);
    if (update.alertTime) page.SetField(PageField::AlertTime, *update.alertTime);
    if (update.locationNumber) page.SetField(PageField::LocationNumber, *update.locationNumber);
    if (update.voiceMessage) page.SetField(PageField::VoiceMessage, *update.voiceMessage);
    if (update.increase) page.SetField(PageField::Increase, *update.increase);
    if (update.baseId) page.SetField(PageField::BaseId, *update.baseId);
    if (update.multipleEnabled) page.SetMultipleEnabled(*update.multipleEnabled);
    if (update.pagerNumber) page.SetField(PageField::PagerNumber, *update.pagerNumber);
}
