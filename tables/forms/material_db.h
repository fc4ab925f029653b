// The material table "vyrwst.dbf" in the browse window: modes 1 (choose) and 3 (edit with a
// choice) take the record current at OK as the material of the gear, with its record
// number, from which the next opening starts; other modes only show the table for
// editing. AbortFlag is set when no material was taken.
#pragma once

void OpenMaterialDatabase(int gear, int mode);
