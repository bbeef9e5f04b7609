// The PC side of card mounting. A card is a directory; its block devices
// "dev/mmcblkN" and "dev/mmcblkNp1" in the board root are links to it;
// mounting links "mnt/mmc0" or "mnt/mmc1" to the same directory. The card is
// write-protected while "sys/block/mmcblkN/ro" reads "1".
#pragma once

// The next nCount unmounts of the mount point fail as busy.
void DD_SD_HOST_vSimulateBusy(const char *pcTarget, int nCount);
