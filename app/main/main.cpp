/*
 * Passes the command line to app_main() and returns its exit code.
 */
#include "app/app.h"

int main(int argc, char** argv) {
  return ok::app_main(argc, argv);
}
