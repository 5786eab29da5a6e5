/*
 * Constructs the application object during static initialisation, before main runs.
 */
#include "app/app_globals.h"

CTollvueApp theApp;
