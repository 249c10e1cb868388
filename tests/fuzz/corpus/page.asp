<html>
<%
'@desc Customer page
'@param id The customer's number
'@param	name	The customer's name, "quoted"
%>
<body>
<%
'@desc Writes one row of the table.
'@param cName The name
'@return Nothing
Public Sub WriteRow(cName, _
                   cValue, _
                   bBold)
    Response.Write "<tr><td>" & cName & "</td></tr>"
End Sub
%>
</body>
</html>
