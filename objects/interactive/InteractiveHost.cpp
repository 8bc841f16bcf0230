#include "objects/interactive/InteractiveHost.h"

#include "canvas/records/StoredText.h"

#include <algorithm>

namespace {
InteractiveHost* s_current = nullptr;
}

InteractiveHost::~InteractiveHost() {
    if (s_current == this)
        s_current = nullptr;
}

void InteractiveHost::setCurrent(InteractiveHost* host) {
    s_current = host;
}

InteractiveHost* InteractiveHost::current() {
    return s_current;
}

int InteractiveHost::nextValidationId() const {
    int highest = 0;
    for (int position = 1; position <= validationFieldCount(); ++position)
        highest = std::max(highest, validationFieldId(position));
    return highest + 1;
}

QString InteractiveHost::frameName(int frame) {
    std::vector<SPlayBackFrameInfo>* table = playbackRecords();
    if (!table || frame < 0 || size_t(frame) >= table->size())
        return QString();
    return fromStoredText((*table)[size_t(frame)].name());
}

QString InteractiveHost::frameNameOfNumber(int32_t number) {
    if (std::vector<SPlayBackFrameInfo>* table = playbackRecords())
        for (size_t i = 0; i < table->size(); ++i)
            if (int32_t((*table)[i].frameNumber) == number)
                return frameName(int(i));
    return QString();
}
