#pragma once
#include <string>
#include <vector>

#include "session/Surroundings.h"

// One subcommand of quenlark-cli: its arguments after the subcommand's name, and where the program's
// files are (the log among them); returns an ExitCode.
// Each lives in cli/<Name>Command.cpp and runs inside the program's QCoreApplication.
using CliArguments = std::vector<std::string>;

int PortsCommand(const CliArguments& arguments, const Surroundings& around);
int IdentifyCommand(const CliArguments& arguments, const Surroundings& around);
int ReadCommand(const CliArguments& arguments, const Surroundings& around);
int WriteCommand(const CliArguments& arguments, const Surroundings& around);
