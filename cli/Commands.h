#pragma once
#include <string>
#include <vector>

// One subcommand of quenlark-cli: its arguments after the subcommand's name; returns an ExitCode.
// Each lives in cli/<Name>Command.cpp and runs inside the program's QCoreApplication.
using CliArguments = std::vector<std::string>;

int PortsCommand(const CliArguments& arguments);
int IdentifyCommand(const CliArguments& arguments);
int ReadCommand(const CliArguments& arguments);
int WriteCommand(const CliArguments& arguments);
