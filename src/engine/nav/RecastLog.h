#pragma once
// Recast's default context throws its messages away; ours prints warnings and errors.
// Engine-internal.
#include <Recast.h>

#include <cstdio>

namespace engine {

class RecastLog : public rcContext {
public:
    RecastLog() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        std::fprintf(stderr, "Recast: %.*s\n", len, msg);
    }
};

}  // namespace engine
