#pragma once

namespace helixor
{

// Names the system's local time zone file in TZ when TZ is not set, before
// the program starts any thread. Unset, the C library checks /etc/localtime
// on the file system for every local date and time it converts, which is
// most of the time of a list export over ODBC (the driver makes a local date
// for every value); named, the zone is read once. The zone is the same one;
// only a change of the system's zone while the program runs is no longer
// followed until the next start. A TZ already set is left as it is.
void pinLocalTimeZone();

} // namespace helixor
