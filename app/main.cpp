/*
 * Hands the arguments, program name included, and both output streams to main_entry.
 */
#include <iostream>
#include <string>
#include <vector>

#include "runner.h"

int main(int argc, char** argv) {
    return ironwing::main_entry(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
