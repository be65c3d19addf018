       01  CUSTOMER-REC.
           COPY CUSTFLDS REPLACING ==CustKey== BY ==CustAddress==.
           05  CUST-END            PIC X.
