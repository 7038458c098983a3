/*
 * Reads the system's local time unless a fixed one is set.
 */
#include "platform/horloge.h"
#include <ctime>

DateHeure Horloge::maintenant() const
{
    if (fixe_) return *fixe_;
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    // tm_year 124 and tm_mon 0 give 2024, 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
