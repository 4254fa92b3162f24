/*
 * Passes the arguments and the standard streams to LegacyStoreTool and returns its result as the
 * exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "LegacyStoreTool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  LegacyStoreTool tool(std::cin, std::cout, std::cerr);
  return tool.Run(args);
}
