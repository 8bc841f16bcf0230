// The sound tests run as any user: the engine takes no privilege steps.
#pragma once

#include "media/SoundPrivileges.h"

class PlainUser : public SoundPrivileges {
  public:
    bool effectiveUserIsRoot() override { return false; }
};
