#pragma once
#include <string>

// The running user as the system knows them, for where their files go when the environment
// does not say (a cron job or a service starts programs without HOME).

// The home folder of the running user in the password database; "" when there is no entry.
std::string HomeFromPasswordDatabase();

// The running user's numeric id.
unsigned long CurrentUserId();
