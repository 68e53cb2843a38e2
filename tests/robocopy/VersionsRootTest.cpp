#include "robocopy/VersionsRoot.h"

#include <gtest/gtest.h>

// The engine lays out its versions folder by the same rule; a difference
// would make the window and --list-versions look in the wrong place.
TEST(VersionsRoot, FollowsTheEnginesLayout)
{
    struct Case {
        const char* folder;
        const char* destination;
        const char* root;
    };
    const Case cases[] = {
        {"", "/srv/ziel", ""},
        {"  ", "/srv/ziel", ""},
        {".versionen", "/srv/ziel", "/srv/ziel/.versionen"},
        {"alt/versionen/", "/srv/ziel", "/srv/ziel/alt/versionen"},
        {"/var/versionen", "/srv/backup/daten", "/var/versionen/srv_backup_daten"},
        {"/var/versionen/", "/srv/backup/daten/", "/var/versionen/srv_backup_daten"},
        {"/var/versionen", "/", "/var/versionen/_"},
        {"/var/versionen", "/srv/mit leer zeichen", "/var/versionen/srv_mit leer zeichen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionsRoot(QString::fromUtf8(c.folder), QString::fromUtf8(c.destination)),
                  QString::fromUtf8(c.root))
            << c.folder << " | " << c.destination;
}
