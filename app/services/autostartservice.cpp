#include "autostartservice.h"

#include <cstdio>

QCoro::Task<bool> AutoStartService::ensureApplied(bool desired)
{
    std::fprintf(stderr, "[AutoStart] not available on this build (wanted %s)\n", desired ? "on" : "off");
    co_return false;
}
