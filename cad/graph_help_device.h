// The help pictures draw through GraphDevice: installs a help drawing device
// (base/help_device.h) that forwards each call to it. Calls made while GraphDevice is
// null draw nothing; the file test still speaks.
#pragma once

void InstallGraphHelpDevice();
