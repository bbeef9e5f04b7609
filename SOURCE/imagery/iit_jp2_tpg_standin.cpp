// JPEG 2000 photos and tiled photo containers while their readers are not
// built: no such file can be opened.
#include "imagery/iit_toolkit.h"

iitError ReadJP2Image(const char *, ItlImage *, const ItlRect *, const ItlRect *) { return -3; }
iitError ReadJP2Info(const char *, ImageInfo *) { return -2; }
iitError ReadTpgImage(const char *, ItlImage *, const ItlRect *, const ItlRect *) { return -2; }
iitError ReadTpgInfo(const char *, ImageInfo *) { return -11; }
void TpgClose(void) {}
void LwFileClose(void) {}
