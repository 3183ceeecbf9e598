// make_company_routes NAVDATA_DIR MAGNETIC_MODEL CACHE_DIR ROUTES_DIR: builds the sample aircraft's
// company routes through the navigation database and writes each as a route file named after it.
#include "CompanyRoutes.h"

#include "nav/MagneticVariation.h"
#include "nav/RouteFile.h"
#include "navdb/NavDatabase.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong arguments, 1 for any exception, including a route the database
    // cannot build.
    if (argc != 5) {
        std::cerr << "usage: make_company_routes NAVDATA_DIR MAGNETIC_MODEL CACHE_DIR ROUTES_DIR\n";
        return 2;
    }
    try {
        const std::string routesDir = argv[4];
        // Both directories are made before the database is built over the cache; each directory
        // argument gets a trailing slash.
        std::filesystem::create_directories(argv[3]);
        std::filesystem::create_directories(routesDir);
        Corvane::Navigation::MagneticVariation magneticVariation(argv[2]);
        Corvane::Database::NavDatabase database(std::string(argv[1]) + "/", std::string(argv[3]) + "/",
                                                &magneticVariation);
        // All indexes are built once, before the route lookups below.
        database.buildAllIndexes();
        // Default-constructed and shared by every route through its pointer; it lives until main
        // returns, past each save.
        Corvane::Navigation::Waypoint presentPosition;
        for (const companyroutes::CompanyRoute& made :
             companyroutes::sampleCompanyRoutes(database, &presentPosition, &magneticVariation)) {
            // Each file takes the route's name inside ROUTES_DIR.
            Corvane::Navigation::RouteFile::save(made.route, routesDir + "/" + made.name);
            std::cout << made.name << ": " << made.route.size() << " waypoints\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "make_company_routes: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
