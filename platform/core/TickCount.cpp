/*
 * Gives monotonic-clock milliseconds as a 32-bit count that wraps about every 49.7 days.
 */
#include "platform/core/TickCount.h"

#include <time.h>

uint32_t GetTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}
