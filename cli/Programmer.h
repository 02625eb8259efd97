#pragma once
#include <string>

#include "cli/Terminal.h"
#include "protocol/ModelTraits.h"
#include "session/Connect.h"

// The connect routine of a command on `port`: the identify exchange with a progress line, and on
// every outcome but Identified the window's messages and log lines. Returns kExitSuccess when
// identified, else the command's exit code.
int ConnectProgrammer(CliSession& cli, const std::string& port, ConnectResult& result);

// ConnectProgrammer, then the page a command runs on: the identified model, or for a programmer
// that leaves it to the user `selection` ("MIRALDOS" or "PELLWIN"), as the select-type dialog
// gives it. Takes the model as the window does and logs the connection ("psuc").
int ConnectPage(CliSession& cli, const std::string& port, const std::string& selection, PagerModel& model);
