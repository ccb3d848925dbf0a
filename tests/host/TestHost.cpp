// test host: being written
